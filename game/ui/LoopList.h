#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "game/data/BaseAttData.h"
#include "game/data/UpgradeTableText.h"
#include "game/ui/ILoopListItem.h"

namespace eng {
class Component;
class RectTransform;
class Template;
}  // namespace eng

// A recycling list over a scroll view: it makes only as many entries as the view can show plus
// one, and as the view scrolls each entry that leaves the visible range jumps to the record that
// comes into it. The shop lists its upgrade records with it.
//
// The entry template arrives in a later frame: a list that has been destroyed or rebuilt meanwhile
// ignores it, and so do the entries' and the scroll view's callbacks once the list is gone.
class LoopList : public eng::Object {
public:
    // One entry of the list; `get` answers null once the entry's node is gone.
    struct Item {
        ILoopListItem* item = nullptr;
        eng::Ref<eng::Component> holder;
        ILoopListItem* get() const { return holder.alive() ? item : nullptr; }
    };

    float _itemHeight = 0;                    // height of one entry as made
    eng::Ref<eng::RectTransform> scrollRect;  // the scroll view's rectangle
    eng::Ref<eng::RectTransform> content;     // the scroll view's "Viewport/Content"
    float offsetY = 0;                        // spacing between entries
    std::vector<Item> Items;                  // the entries made
    std::vector<BaseAttData*> Datas;          // the records shown, owned by the table passed in

    // Shows the records of `dic` in the scroll view `root` with entries of the template `itemName`.
    // The records are the table's own (a purchase changes what the list shows); the table must
    // outlive the list's use of it.
    void Init(const std::string& itemName, eng::RectTransform* root, UpgradeTable& dic);
    // Forgets the records and entries (the caller destroys the old entry nodes) and builds anew.
    void UpdateList(const std::string& itemName, UpgradeTable& dic, eng::RectTransform* root);
    // The record at `index`, or nothing outside the list.
    BaseData* GetData(int index);
    // One more entry than the view can show at once.
    int GetShowItemNum(float itemHeight, float offsetY) const;
    // Makes `num` entries of the template under `root`, with the first indices.
    void SpwanItem(int num, const std::shared_ptr<eng::Template>& templ, eng::RectTransform* root);
    void LoadData(UpgradeTable& dic);
    // Makes the content as tall as all the records.
    void SetContentSize();
    // The scroll view moved by `value`: entries follow once it moved more than 3 units vertically.
    void OnScrollRectValueChange(eng::Vec2 value);

private:
    void OnTemplateArrived(const std::shared_ptr<eng::Template>& templ, size_t recordCount);

    int m_build = 0;  // the latest Init; an older Init's template is ignored when it arrives
};
