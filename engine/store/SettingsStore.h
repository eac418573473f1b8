#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The player's persistent settings: int, real and string values by key in a SQLite database,
// read with a default for a missing key.
//
// Keys are case-sensitive and stored exactly as given; keys and values only ever reach SQLite as
// bound parameters, so any text is a plain key. A key holds one value of one kind; writing it with
// another kind replaces both. Reading across kinds:
//   - the two numeric kinds convert: GetFloat of an int value gives that int as a float, GetInt of
//     a float value gives it truncated toward zero (clamped to the int range);
//   - strings and numbers never convert: GetString of a number, or GetInt/GetFloat of a string,
//     gives the default, as for a missing key.
// Floats are kept exactly (a float read back is bit for bit the float written); NaN is not kept
// and reads back as the default.
//
// Every value is held in memory, loaded when the store opens: reads never touch the file. A write
// changes the memory at once and reaches the file in one transaction: at the end of the outermost
// batch, or at once outside a batch. A store never throws and never forgets a change: a commit that
// fails leaves every change it held waiting, and each frame's end tries them again, all in one
// transaction with whatever came since, until a commit succeeds (Health() says how saves go). So a
// payment and what it pays for, written in one batch, reach the file together or not at all, also
// across retries. A locked file is waited for a few milliseconds at most per frame.
//
// Failures have one answer each:
//   - the file found damaged while the game runs (unreadable, cut, its schema gone or not ours, a view
//     where the table belongs, another file renamed over it): it is kept aside as for a damaged file
//     at opening, and every value of the run goes into a fresh file at the same path, which notes
//     the copy under kReplacedKey so that the next start can tell the player (ReplacedEarlier());
//   - the copy aside cannot be made: nothing is claimed kept, the values stay in memory, and the file
//     is tried again at each later attempt (Health::CopyRefused);
//   - the file cannot be written for now (full, read-only, locked, busy, an I/O error): the changes
//     wait and are tried again (Health::Retrying).
// Each is logged once, naming the file, and counted in Troubles(). Main thread only.
class SettingsStore {
public:
    enum class Kind { Int, Float, String };

    // One stored value, for listings (the automation's `store` command, the debug console).
    struct Entry {
        std::string key;
        Kind kind = Kind::Int;
        int intValue = 0;         // set when kind is Int
        float floatValue = 0;     // set when kind is Float
        std::string stringValue;  // set when kind is String
        // The value as text: an int in decimal, a float in the general number format, a string as is.
        std::string ValueText() const;
    };

    // One row as the store holds it in memory.
    struct Value {
        Kind kind = Kind::Int;
        bool null = false;  // a row without a value (a NaN float): read as missing
        long long intValue = 0;
        double realValue = 0;
        std::string text;
    };
    using Values = std::map<std::string, Value, std::less<>>;

    // All writes made while a batch is open are committed together when the outermost batch ends; a
    // batch that writes nothing never touches the file. When that commit fails its writes wait, whole,
    // for the next attempt. The batch is rolled back instead, leaving nothing of it in memory or in the
    // file, when Cancel() was called on it (or on a batch nested in it) or when it ends by an
    // exception. Reads inside a batch see its own writes.
    class Batch {
    public:
        explicit Batch(SettingsStore& store = Current());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Throws away every write of the outermost open batch when it ends.
        void Cancel();

    private:
        SettingsStore& m_store;
        int m_uncaught;
    };

    // A store that lives only as long as the object (tests, and the fallback when no file can be used).
    static std::unique_ptr<SettingsStore> OpenInMemory();
    // Opens (or creates) the database file at `path`, creating its folder if needed. A file that is not
    // a settings database (not SQLite, corrupt, or another schema) is moved aside as
    // "<path>.damaged-YYYYMMDD-HHMMSS" (never overwritten nor deleted) with an error line saying so, and
    // a fresh store takes its place (StartedFresh()). A file is damaged when it is not SQLite, fails the
    // integrity check, is shorter than its pages, or holds another schema or a view in the table's
    // place. A damaged file that cannot be moved aside is left as it is: the store starts fresh with
    // Health::CopyRefused and tries the file again at each save. When no file can be used at all the
    // store lives in memory for this run, with an error line. Never returns null.
    static std::unique_ptr<SettingsStore> Open(const std::string& path);

    // The process-wide store the game reads and writes; an in-memory store until one is set.
    static SettingsStore& Current();
    // Makes `store` current and hands back the previous one (null when there was none). Setting null
    // makes the next Current() a fresh in-memory store. References to the previous store obtained
    // from Current() stay valid as long as the caller keeps the returned object.
    // An open frame is ended first (its writes committed).
    static std::unique_ptr<SettingsStore> SetCurrent(std::unique_ptr<SettingsStore> store);

    // The frame loop keeps the writes of one frame in one transaction on the current store:
    // BeginFrame opens a batch, EndFrame runs the frame writers and then ends it. So at most one
    // commit reaches the file per frame, and a frame that writes nothing does not touch it.
    static void BeginFrame();
    static void EndFrame();
    // Registers work that writes what changed during a frame (run by EndFrame, inside the frame's
    // batch, in the order added); returns its id for RemoveFrameWriter.
    static int AddFrameWriter(std::function<void()> writer);
    static void RemoveFrameWriter(int id);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // How saves go: every change written, changes waiting for a file that cannot be written for now,
    // or waiting for a damaged file that could not be kept aside.
    enum class Health { Written, Retrying, CopyRefused };
    // Counts since the store opened: saves that began failing after a good one, damaged files
    // replaced during the run, and copies aside refused.
    struct Troubles {
        int failed = 0;
        int replaced = 0;
        int copyRefused = 0;
    };
    // The key under which a fresh store made during a run notes where the damaged file was kept.
    static constexpr const char* kReplacedKey = "settingsStore.replaced";

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    // Each returns whether the change was taken: false only inside a cancelled batch. A change taken
    // is in memory at once and reaches the file as described above.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // The kind of the value under `key`; none for a missing key.
    std::optional<Kind> KindOf(std::string_view key) const;
    // Every stored key with its kind and value, in byte order of the keys.
    std::vector<Entry> Keys() const;

    // The database file; empty for a store that lives in memory.
    const std::string& Path() const { return m_path; }
    bool IsPersistent() const { return !m_path.empty(); }
    // The file found at opening was damaged and kept aside: this store started with nothing.
    bool StartedFresh() const { return m_startedFresh; }
    // Where the damaged file was last kept (at opening or during the run); empty when never.
    const std::string& DamagedCopy() const { return m_damagedCopy; }
    // Where a damaged file was kept during an earlier run, as the fresh file noted it; empty when not.
    const std::string& ReplacedEarlier() const { return m_replacedEarlier; }
    // The player has been told of the earlier replacement: the note goes.
    void ForgetReplaced();

    Health GetHealth() const { return m_health; }
    const Troubles& GetTroubles() const { return m_troubles; }
    // Some change is not in the file yet.
    bool HasUnwritten() const;
    // Tries now to write every waiting change; true when nothing is left waiting.
    bool Retry();
    static const char* KindName(Kind kind);

private:
    enum Statement { kPut, kDelete, kDeleteAll, kStatementCount };
    SettingsStore(sqlite3* db, std::string path, Values values);
    sqlite3_stmt* Prepared(Statement which) const;
    const Value* ReadValue(std::string_view key) const;
    bool Put(std::string_view key, const Value& value);
    void TakeSnapshot();
    void Changed(std::string_view key);
    bool WriteRow(std::string_view key, const Value& value);
    bool DeleteRow(std::string_view key);
    bool WriteAll();
    bool Flush();
    bool ReopenFile();
    bool Replace(const std::string& reason);
    void Troubled(Health health, const std::string& reason);
    void Healed();
    void CloseDatabase();
    bool Exec(const char* sql);
    void BeginBatch();
    void EndBatch(bool rollback);
    std::string Where() const;

    sqlite3* m_db = nullptr;  // null after a damaged file could not be kept aside
    std::string m_path;
    mutable sqlite3_stmt* m_statements[kStatementCount] = {};
    Values m_values;                                 // every value of the run
    std::set<std::string, std::less<>> m_unwritten;  // keys whose row in the file is not their value
    bool m_rewriteAll = false;                       // the file is to hold exactly m_values
    Values m_beforeBatch;                            // m_values when the open batch first wrote
    std::set<std::string, std::less<>> m_unwrittenBefore;
    bool m_rewriteAllBefore = false;
    int m_batchDepth = 0;
    bool m_snapshot = false;   // the open batch has written (and the state before it is kept)
    bool m_cancelled = false;  // the open batch will roll back; its further writes are refused
    bool m_replacing = false;  // writing the fresh file that replaces a damaged one
    bool m_asideOwed = false;  // the file found damaged at opening is still to be kept aside
    bool m_startedFresh = false;
    std::string m_damagedCopy;
    std::string m_replacedEarlier;
    Health m_health = Health::Written;
    Troubles m_troubles;
};

}  // namespace eng
