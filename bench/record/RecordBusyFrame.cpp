// Writes the recording of the busy level-30 frame that the reference draw bench replays:
//   record_busy_frame bench/busy-frame.txt
#include <cstdio>

#include "../BusyBattle.h"
#include "../FrameRecording.h"
#include "BuildPaths.h"
#include "engine/host/DrawList.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_busy_frame FILE\n");
        return 2;
    }
    BusyBattle battle(30);
    // Error() gives a C string, and its first character is the terminator when the battle was set
    // up, so the dereference tests for an empty text.
    if (*battle.Error()) {
        std::fprintf(stderr, "record_busy_frame: %s\n", battle.Error());
        return 1;
    }
    eng::DrawList list;
    list.Build(battle.GetScene());
    FrameRecording recording;
    recording.Record(list, SC_SOURCE_ASSETS);
    // A failed write exits with 1, as a failed battle does; 2 is kept for a wrong argument count.
    if (!recording.Write(argv[1])) {
        std::fprintf(stderr, "record_busy_frame: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu rectangles written to %s\n", recording.rects.size(), argv[1]);
    return 0;
}
