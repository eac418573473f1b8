#pragma once
#include <sqlite3.h>

#include <cstring>

// An SQLite file layer for tests that fails on demand the way a full disk, a read-only or immutable
// file, a folder where no journal can be made or another program's lock fails a real one, over the
// system's own layer. While a FaultyVfs lives it is SQLite's default, so the game's own settings
// store goes through it unchanged; each fault is the result code the layer answers, 0 for none.
class FaultyVfs {
public:
    struct Faults {
        int write = 0;        // every write to the database or its journal
        int sync = 0;         // every sync
        int lock = 0;         // every lock above shared (the write lock a save takes)
        int openJournal = 0;  // creating the rollback journal
    };

    FaultyVfs() {
        Real() = sqlite3_vfs_find(nullptr);
        std::memcpy(&Vfs(), Real(), sizeof(sqlite3_vfs));
        Vfs().iVersion = 1;
        Vfs().zName = "faulty";
        Vfs().szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
        Vfs().xOpen = &Open;
        Vfs().pNext = nullptr;
        sqlite3_vfs_register(&Vfs(), 1);
        Set() = {};
        Refused() = 0;
    }
    ~FaultyVfs() {
        sqlite3_vfs_register(Real(), 1);
        sqlite3_vfs_unregister(&Vfs());
        Set() = {};
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // The faults in force from now on.
    static Faults& Set() {
        static Faults faults;
        return faults;
    }
    static void Clear() { Set() = {}; }
    // How many calls a fault has refused since the layer was made.
    static int& Refused() {
        static int refused = 0;
        return refused;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_vfs*& Real() {
        static sqlite3_vfs* real = nullptr;
        return real;
    }
    static sqlite3_vfs& Vfs() {
        static sqlite3_vfs vfs;
        return vfs;
    }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int Refuse(int code) {
        ++Refused();
        return code;
    }

    static int Close(sqlite3_file* f) {
        int rc = R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
        return rc;
    }
    static int Read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
        return R(f)->pMethods->xRead(R(f), out, n, at);
    }
    static int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        if (Set().write) return Refuse(Set().write);
        return R(f)->pMethods->xWrite(R(f), data, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (Set().write) return Refuse(Set().write);
        return R(f)->pMethods->xTruncate(R(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        if (Set().sync) return Refuse(Set().sync);
        return R(f)->pMethods->xSync(R(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return R(f)->pMethods->xFileSize(R(f), size);
    }
    static int Lock(sqlite3_file* f, int level) {
        if (Set().lock && level > SQLITE_LOCK_SHARED) return Refuse(Set().lock);
        return R(f)->pMethods->xLock(R(f), level);
    }
    static int Unlock(sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return R(f)->pMethods->xCheckReservedLock(R(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return R(f)->pMethods->xFileControl(R(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }

    static const sqlite3_io_methods* Methods() {
        static const sqlite3_io_methods methods = {1,
                                                   &Close,
                                                   &Read,
                                                   &Write,
                                                   &Truncate,
                                                   &Sync,
                                                   &FileSize,
                                                   &Lock,
                                                   &Unlock,
                                                   &CheckReservedLock,
                                                   &FileControl,
                                                   &SectorSize,
                                                   &DeviceCharacteristics,
                                                   nullptr,
                                                   nullptr,
                                                   nullptr,
                                                   nullptr,
                                                   nullptr,
                                                   nullptr};
        return &methods;
    }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && Set().openJournal) return Refuse(Set().openJournal);
        int rc = Real()->xOpen(Real(), name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            if (f->real->pMethods) f->real->pMethods->xClose(f->real);
            return rc;
        }
        f->base.pMethods = Methods();
        return SQLITE_OK;
    }
};
