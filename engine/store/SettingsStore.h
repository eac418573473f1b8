#pragma once
#include <functional>
#include <map>
#include <memory>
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
// Every value is also held in memory, loaded when the store opens: reads never touch the file, and
// whatever this run knows can be written again in full when the file goes bad.
//
// Outside a Batch every write is its own transaction. A store never throws: a write that fails
// writes an error line naming the key and the file, and the game goes on. A write that finds the file
// damaged (corrupt, cut short, unreadable) keeps the file aside as for a damaged file at opening and
// carries every value of this run into a fresh file at the same path, so nothing is lost. Main
// thread only.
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
    // batch that writes nothing never touches the file.
    // The batch is rolled back instead, leaving nothing of it written, when Cancel() was called on it
    // (or on a batch nested in it), when one of its writes failed, or when it ends by an exception.
    // Reads inside a batch see its own writes.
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
    // integrity check, is shorter than its pages, or holds another schema. When no file can be used at all
    // the store lives in memory for this run, with an error line. Never returns null.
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

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    // Each returns whether the value was written (or, inside a batch, queued for its commit).
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Every stored key with its kind and value, in byte order of the keys.
    std::vector<Entry> Keys() const;

    // The database file; empty for a store that lives in memory.
    const std::string& Path() const { return m_path; }
    bool IsPersistent() const { return !m_path.empty(); }
    // The file found at opening was damaged and kept aside: this store started with nothing.
    bool StartedFresh() const { return m_startedFresh; }
    // Where the damaged file was last kept (at opening or during the run); empty when never.
    const std::string& DamagedCopy() const { return m_damagedCopy; }
    static const char* KindName(Kind kind);

private:
    enum Statement { kPut, kDelete, kDeleteAll, kStatementCount };
    SettingsStore(sqlite3* db, std::string path, Values values);
    sqlite3_stmt* Prepared(Statement which) const;
    const Value* ReadValue(std::string_view key) const;
    bool Put(std::string_view key, const Value& value);
    bool WriteRow(std::string_view key, const Value& value);
    bool WriteAll(const Values& values);
    bool Change(Statement which, std::string_view key, std::string_view what);
    bool Begun();
    bool Recover(std::string_view what);
    void CloseDatabase();
    void Failed(std::string_view what, std::string_view key) const;
    bool Exec(const char* sql);
    void BeginBatch();
    void EndBatch(bool rollback);
    std::string Where() const;

    sqlite3* m_db = nullptr;
    std::string m_path;
    mutable sqlite3_stmt* m_statements[kStatementCount] = {};
    Values m_values;       // every stored value, as the file should hold it
    Values m_beforeBatch;  // the values when the open batch began writing
    int m_batchDepth = 0;
    bool m_batchBegun = false;   // the open batch has started its transaction (at its first write)
    bool m_batchFailed = false;  // the open batch will roll back; its further writes are refused
    bool m_startedFresh = false;
    std::string m_damagedCopy;
};

}  // namespace eng
