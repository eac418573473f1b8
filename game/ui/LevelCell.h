#pragma once
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

// One level on the level map: its number, the best stars of a level already won, the mark of the
// newest unlocked level, the lock of a level still to unlock, and the frame of the level selected
// now. A tap on an open level calls back with its number; a locked one takes the tap and does
// nothing, in the one look of a button that cannot be used.
class LevelCell : public eng::Component {
public:
    ENG_COMPONENT(LevelCell)

    enum class Kind {
        Cleared,  // won before: it can be played again for more stars
        Newest,   // the newest unlocked level, not won yet
        Locked,   // beyond the newest: not playable yet
    };
    static const char* NameOf(Kind kind);

    eng::Ref<eng::Button> cellBtn;
    eng::Ref<eng::Label> number;
    eng::NodeRef stars;     // "star1" to "star3", shown on a cleared level
    eng::NodeRef newest;    // the newest level's ribbon
    eng::NodeRef lock;      // a locked level's lock
    eng::NodeRef selected;  // the frame of the level selected now

    // Shows level `cellLevel` as `cellKind`, with `best` stars when it is cleared.
    void Show(int cellLevel, Kind cellKind, int best, bool isSelected);
    // A tap on the cell calls `cb` with its level (only while it is open).
    void OnTap(std::function<void(int)> cb);

    int Level() const { return m_level; }
    Kind CellKind() const { return m_kind; }
    int Stars() const { return m_stars; }

    void Read(eng::FieldReader& r) override;
    // The level, its kind and stars, for the automation tree.
    void Describe(eng::PropertyWriter& w) const override;

private:
    int m_level = 0;
    Kind m_kind = Kind::Locked;
    int m_stars = 0;
};
