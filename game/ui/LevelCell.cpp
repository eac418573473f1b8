/*
 * Turns a level's number, kind and star count into the look of one map cell. Show stores these
 * values and sets each part from them, so a cell can be shown again as another kind. The tap
 * handler and Describe read the stored values, not the widgets.
 */
#include "game/ui/LevelCell.h"

#include "engine/base/Format.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "game/framework/Rebind.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/StarRow.h"

namespace {
const eng::Color kOpenNumber{0.169f, 0.137f, 0.125f, 1};
const eng::Color kLockedNumber{0.72f, 0.69f, 0.65f, 1};

void SetShown(const eng::NodeRef& ref, bool shown) {
    if (eng::Node* node = ref.get(); node && node->ActiveSelf() != shown) node->SetActive(shown);
}
}  // namespace

const char* LevelCell::NameOf(Kind kind) {
    switch (kind) {
        case Kind::Cleared:
            return "cleared";
        case Kind::Newest:
            return "newest";
        case Kind::Locked:
            return "locked";
    }
    // Reached only by a value outside the enum, which then reads as locked.
    return "locked";
}

void LevelCell::Show(int cellLevel, Kind cellKind, int best, bool isSelected) {
    m_level = cellLevel;
    m_kind = cellKind;
    // Stars passed for a level not cleared are dropped: Show(7, Kind::Newest, 2, false) stores 0.
    m_stars = cellKind == Kind::Cleared ? best : 0;
    if (eng::Label* label = number.get()) {
        label->SetText(eng::FormatGeneral(cellLevel));
        label->SetColor(cellKind == Kind::Locked ? kLockedNumber : kOpenNumber);
    }
    SetShown(stars, cellKind == Kind::Cleared);
    ShowStarRow(stars.get(), m_stars);
    SetShown(newest, cellKind == Kind::Newest);
    SetShown(lock, cellKind == Kind::Locked);
    SetShown(selected, isSelected);
    ButtonLook::Apply(cellBtn, cellKind == Kind::Locked ? ButtonState::Unusable : ButtonState::Usable);
}

void LevelCell::OnTap(std::function<void(int)> cb) {
    Rebind(cellBtn, [this, cb = std::move(cb)] {
        // The kind is read when the tap comes, so one binding serves the cell through later Show
        // calls: a cell that turns from Locked to Newest starts answering without another OnTap.
        if (cb && m_kind != Kind::Locked) cb(m_level);
    });
}

void LevelCell::Read(eng::FieldReader& r) {
    r.ComponentRef("cellBtn", cellBtn);
    r.ComponentRef("number", number);
    r.NodeRefField("stars", stars);
    r.NodeRefField("newest", newest);
    r.NodeRefField("lock", lock);
    r.NodeRefField("selected", selected);
}

void LevelCell::Describe(eng::PropertyWriter& w) const {
    w.Set("level", m_level);
    w.Set("kind", NameOf(m_kind));
    w.Set("stars", m_stars);
}
