#pragma once
#include <functional>

#include "game/data/BaseData.h"

namespace eng {
class RectTransform;
}

// An entry of a recycling list (LoopList): it shows the record at its index and, as the list
// scrolls, jumps to the index that has just come into view.
class ILoopListItem {
public:
    // The list's data lookup: the record at an index, or nothing outside the list.
    using GetDataFn = std::function<BaseData*(int)>;

    virtual ~ILoopListItem() = default;

    // Index of the record shown; -1 before the first assignment.
    virtual int Id() const = 0;
    virtual void SetId(int id) = 0;
    // The rectangle of the node the entry sits in (the list's content).
    virtual eng::RectTransform* parent() const = 0;
    virtual const GetDataFn& _getData() const = 0;
    virtual void Set_getData(GetDataFn getData) = 0;
    // The entry's own rectangle; its node lives as long as this rectangle does.
    virtual eng::RectTransform* self() const = 0;

    // Takes its first index `id`, the list's spacing and the number of entries the list made.
    virtual void Init(int id, float offsetY, int num) = 0;
    virtual void AddGetDataListener(GetDataFn getData) = 0;
    // The view has scrolled: move to another index if this one has left the visible range.
    virtual void OnValueChange() = 0;
};
