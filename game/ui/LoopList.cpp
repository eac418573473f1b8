/*
 * Fills a scroll view with a few reusable entries over a longer list of records. Init collects
 * pointers to the records and asks for the entry template; once it arrives, the entries are made,
 * the content is sized for all records and scrolling is connected. From then on each scroll event
 * is passed to the entries, which fetch records by index through GetData. UpdateList is the way to
 * rebuild, since Init alone adds to what the list already holds.
 */
#include "game/ui/LoopList.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "game/framework/ResMgr.h"

namespace {
constexpr float kScrollThreshold = 3;
constexpr const char* kContentPath = "Viewport/Content";
}  // namespace

void LoopList::Init(const std::string& itemName, eng::RectTransform* root, UpgradeTable& dic) {
    LoadData(dic);
    scrollRect = root;
    content = nullptr;
    eng::Node* scrollNode = root ? root->GetNode() : nullptr;
    if (eng::Node* node = scrollNode ? scrollNode->Find(kContentPath) : nullptr)
        content = node->GetComponent<eng::RectTransform>();
    // Two Init calls in a row leave m_build at 2, so the template asked for by build 1 is ignored
    // and the entries are not made twice.
    int build = ++m_build;
    size_t recordCount = dic.size();
    eng::Ref<LoopList> weak(this);
    ResMgr::Instance().GetNodeAsyc(itemName, [weak, build, recordCount](const ResMgr::TemplatePtr& templ) {
        LoopList* list = weak.get();
        if (!list || list->m_build != build) return;
        list->OnTemplateArrived(templ, recordCount);
    });
}

void LoopList::OnTemplateArrived(const std::shared_ptr<eng::Template>& templ, size_t recordCount) {
    if (!templ) return;
    eng::RectTransform* contentRect = content.get();
    if (!contentRect || !scrollRect) {
        eng::Log::Warning("LoopList: the scroll view has no \"Viewport/Content\"");
        return;
    }
    _itemHeight = templ->RootSize().y;
    // The count uses the template's height. If the entries turn out taller, fewer fit in the view,
    // so the number made still covers it.
    int num = GetShowItemNum(_itemHeight, offsetY);
    if (static_cast<int>(recordCount) < num) num = static_cast<int>(recordCount);
    contentRect->SetAnchoredPosition({0, 0});
    SpwanItem(num, templ, contentRect);
    // An entry as made may stand taller than its template: grown for a larger text size.
    if (!Items.empty() && Items[0].holder.alive())
        if (auto* rect = Items[0].holder->GetNode()->GetComponent<eng::RectTransform>())
            _itemHeight = rect->Height();
    SetContentSize();
    eng::Node* scrollNode = scrollRect->GetNode();
    if (eng::ScrollView* scroll = scrollNode ? scrollNode->GetComponent<eng::ScrollView>() : nullptr) {
        // After a rebuild on the same scroll view the earlier callback is still attached; without
        // this, entries would be told of each move twice. It also drops listeners added by others.
        scroll->RemoveAllListeners();
        eng::Ref<LoopList> weak(this);
        scroll->AddListener([weak](eng::Vec2 value) {
            if (LoopList* list = weak.get()) list->OnScrollRectValueChange(value);
        });
    }
}

int LoopList::GetShowItemNum(float itemHeight, float spacing) const {
    // A view 500 high with entries of 120 and spacing 10 gives 500 / 130 = 3.85, rounded up to 4,
    // plus 1 makes 5. A step of zero or less would break the division, so it yields one entry.
    float step = itemHeight + spacing;
    eng::RectTransform* view = scrollRect.get();
    if (step <= 0 || !view) return 1;
    return static_cast<int>(std::ceil(view->Height() / step)) + 1;
}

void LoopList::SpwanItem(int num, const std::shared_ptr<eng::Template>& templ, eng::RectTransform* root) {
    if (!templ || !root) return;
    eng::Ref<LoopList> weak(this);
    for (int id = 0; id < num; ++id) {
        eng::Node* node = templ->Instantiate(root->GetNode());
        if (!node) continue;
        Item entry;
        for (const auto& c : node->Components())
            if (auto* item = dynamic_cast<ILoopListItem*>(c.get())) {
                entry.item = item;
                entry.holder = c.get();
                break;
            }
        if (!entry.item) {
            eng::Log::Warning("LoopList: the entry template \"" + templ->Name() + "\" has no list entry");
            continue;
        }
        // Connected before Init, so an entry that asks for its record there already gets an
        // answer.
        entry.item->AddGetDataListener([weak](int index) -> BaseData* {
            LoopList* list = weak.get();
            return list ? list->GetData(index) : nullptr;
        });
        entry.item->Init(id, offsetY, num);
        Items.push_back(entry);
    }
}

void LoopList::LoadData(UpgradeTable& dic) {
    // These point into the table itself, so a record must not be moved or removed while the list
    // uses it.
    for (auto& entry : dic)
        Datas.push_back(&entry.value);
}

void LoopList::SetContentSize() {
    eng::RectTransform* contentRect = content.get();
    if (!contentRect) return;
    float n = static_cast<float>(Datas.size());
    // There is one gap fewer than records: 5 records of 120 with spacing 10 need 600 + 40 = 640.
    // The max keeps an empty list at 0 instead of minus one gap.
    float height = _itemHeight * n + offsetY * std::max(0.0f, n - 1);
    contentRect->SetHeight(height);
}

BaseData* LoopList::GetData(int index) {
    if (index < 0 || index >= static_cast<int>(Datas.size())) return nullptr;
    return Datas[static_cast<size_t>(index)];
}

void LoopList::UpdateList(const std::string& itemName, UpgradeTable& dic, eng::RectTransform* root) {
    Datas.clear();
    Items.clear();
    Init(itemName, root, dic);
}

void LoopList::OnScrollRectValueChange(eng::Vec2 value) {
    if (std::abs(value.y) <= kScrollThreshold) return;
    std::vector<Item> items = Items;  // a copy: nothing an entry does can disturb the walk
    for (const Item& entry : items)
        if (ILoopListItem* item = entry.get()) item->OnValueChange();
}
