#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "engine/base/DateText.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;
// How long a locked file is waited for. Opening happens once, before the first frame, and may wait
// for a program that holds the file a moment; a save during play gives up within a few
// milliseconds (its changes are kept and tried again in the next frame), so no frame stalls.
constexpr std::chrono::milliseconds kOpenBusyBudget{2000};
constexpr std::chrono::milliseconds kSaveBusyBudget{3};
// The value column has no declared type, so SQLite stores what is bound without converting it: the
// text "5" stays text and the integer 5 stays an integer.
constexpr const char* kCreateSchema =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
    " value"
    ");"
    "PRAGMA user_version = 1;";

// Indexed by SettingsStore::Statement, so the order must be kPut, kDelete, kDeleteAll.
constexpr const char* kStatementSql[] = {
    "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)",
    "DELETE FROM settings WHERE key = ?1",
    "DELETE FROM settings",
};

// The end of the wait for a locked file allowed to the store's current operation (main thread only).
std::chrono::steady_clock::time_point& BusyDeadline() {
    static std::chrono::steady_clock::time_point deadline;
    return deadline;
}

void AllowBusyWait(std::chrono::milliseconds budget) {
    BusyDeadline() = std::chrono::steady_clock::now() + budget;
}

// SQLite's busy handler: waits a millisecond at a time until the deadline of the operation.
int WaitWhileBusy(void*, int) {
    if (std::chrono::steady_clock::now() >= BusyDeadline()) return 0;
    sqlite3_sleep(1);
    return 1;
}

// Resets a cached statement when the call that used it is done.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : m_s(s) {}
    // The statements are cached and used again, and SQLite refuses new bindings on a stepped
    // statement until it is reset. Clearing the bindings also frees the copied key and value.
    ~StatementUse() {
        if (m_s) {
            sqlite3_reset(m_s);
            sqlite3_clear_bindings(m_s);
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_s;
};

// SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive the call. The
// length is passed explicitly because a view has no terminating zero to rely on.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    // Asked after the text, because sqlite3_column_text may convert the value and the byte count
    // must be that of the converted form.
    int bytes = sqlite3_column_bytes(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

bool KindFromName(std::string_view name, SettingsStore::Kind& kind) {
    for (SettingsStore::Kind k :
         {SettingsStore::Kind::Int, SettingsStore::Kind::Float, SettingsStore::Kind::String}) {
        if (name == SettingsStore::KindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

// Stored integers are 64-bit and may exceed an int: 3000000000 comes back as 2147483647 instead of
// wrapping to a negative number.
int ClampToInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Truncates toward zero; NaN never reaches here (SQLite stores it as NULL).
int TruncateToInt(double v) {
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined. 3e9 gives INT_MAX, and -2.7 passes both tests and gives -2.
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

enum class OpenOutcome { Ok, Damaged, Unusable };

// Result codes that mean the file itself is bad, as opposed to the file being busy or out of reach.
OpenOutcome Classify(int rc) {
    // The low byte is the primary result code; extended codes add detail above it. For example 267
    // (SQLITE_CORRUPT_VTAB) masks to 11, SQLITE_CORRUPT.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return OpenOutcome::Damaged;
        default:
            return OpenOutcome::Unusable;
    }
}

struct Opened {
    sqlite3* db = nullptr;
    OpenOutcome outcome = OpenOutcome::Ok;
    std::string reason;
    std::map<std::string, SettingsStore::Value, std::less<>> values;
};

// Runs a constant query and collects the first column of every row.
int QueryColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        rows.push_back(ColumnText(s, 0));
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks that `db` is a sound settings database, creating the table in a new one.
OpenOutcome CheckSchema(sqlite3* db, std::string& reason) {
    auto failed = [&](int rc) {
        reason = sqlite3_errmsg(db);
        if (reason.empty()) reason = sqlite3_errstr(rc);
        return Classify(rc);
    };
    std::vector<std::string> rows;
    // The full check: a file cut short can pass the quick one and then lose rows from its index.
    if (int rc = QueryColumn(db, "PRAGMA integrity_check", rows); rc != SQLITE_OK) return failed(rc);
    if (rows.size() != 1 || rows[0] != "ok") {
        reason = "integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0]);
        return OpenOutcome::Damaged;
    }
    rows.clear();
    if (int rc = QueryColumn(db, "PRAGMA user_version", rows); rc != SQLITE_OK) return failed(rc);
    int version = rows.empty() ? 0 : std::atoi(rows[0].c_str());
    rows.clear();
    if (int rc =
            QueryColumn(db,
                        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                        "ESCAPE '\\'",
                        rows);
        rc != SQLITE_OK)
        return failed(rc);
    if (rows.empty() && version == 0) {
        char* message = nullptr;
        int rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            reason = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            return Classify(rc);
        }
        return OpenOutcome::Ok;
    }
    if (version != kSchemaVersion) {
        reason = (version > kSchemaVersion ? "it was written by a newer version of the game"
                                           : "it is not a settings database") +
                 std::string(" (schema version ") + std::to_string(version) + ")";
        return OpenOutcome::Damaged;
    }
    if (std::find(rows.begin(), rows.end(), "settings") == rows.end()) {
        // pragma_table_info answers for a view too, which no write can change.
        reason = "it has no settings table";
        return OpenOutcome::Damaged;
    }
    rows.clear();
    if (int rc = QueryColumn(db, "SELECT name FROM pragma_table_info('settings') ORDER BY cid", rows);
        rc != SQLITE_OK)
        return failed(rc);
    if (rows != std::vector<std::string>{"key", "kind", "value"}) {
        reason = rows.empty() ? "it has no settings table" : "its settings table has other columns";
        return OpenOutcome::Damaged;
    }
    return OpenOutcome::Ok;
}

// A write that fails with one of these found the file itself bad: unreadable, its schema gone or
// not ours ("no such table" after the file was cut, a view in the table's place), or another file
// renamed over it. Every other failure (full, read-only, locked, busy, an I/O error) is a file that
// cannot be written for now.
bool IsDamage(int rc) {
    if (rc == SQLITE_READONLY_DBMOVED) return true;
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:
            return true;
        default:
            return false;
    }
}

// The pages the header promises must all be in the file.
OpenOutcome CheckLength(sqlite3* db, const std::string& path, std::string& reason) {
    if (path == ":memory:") return OpenOutcome::Ok;
    std::vector<std::string> count, size;
    // If the page figures cannot be read, the length proves nothing and the file is accepted.
    if (QueryColumn(db, "PRAGMA page_count", count) != SQLITE_OK ||
        QueryColumn(db, "PRAGMA page_size", size) != SQLITE_OK || count.empty() || size.empty())
        return OpenOutcome::Ok;
    std::error_code ec;
    auto bytes = fs::file_size(path, ec);
    // With 5 pages of 4096 bytes the file must hold at least 20480 bytes; one of 12288 bytes is
    // reported as cut short. A longer file passes.
    long long pages = std::atoll(count[0].c_str()) * std::atoll(size[0].c_str());
    if (ec || static_cast<long long>(bytes) >= pages) return OpenOutcome::Ok;
    reason = "the file is cut short (" + std::to_string(bytes) + " of " + std::to_string(pages) + " bytes)";
    return OpenOutcome::Damaged;
}

// Reads every row into `values`.
int LoadValues(sqlite3* db, std::map<std::string, SettingsStore::Value, std::less<>>& values) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        SettingsStore::Value v;
        // A row of unknown kind is left out of the map, so it reads as a missing key.
        if (!KindFromName(ColumnText(s, 1), v.kind)) continue;
        // Must be noted before the value is read: SQLite hands back 0 for a NULL number, which
        // would otherwise look like a stored zero.
        v.null = sqlite3_column_type(s, 2) == SQLITE_NULL;
        switch (v.kind) {
            case SettingsStore::Kind::Int:
                v.intValue = sqlite3_column_int64(s, 2);
                break;
            case SettingsStore::Kind::Float:
                v.realValue = sqlite3_column_double(s, 2);
                break;
            case SettingsStore::Kind::String:
                v.text = ColumnText(s, 2);
                break;
        }
        values[ColumnText(s, 0)] = std::move(v);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Opened TryOpen(const std::string& path) {
    Opened o;
    int rc = sqlite3_open_v2(path.c_str(), &o.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        o.reason = o.db ? sqlite3_errmsg(o.db) : sqlite3_errstr(rc);
        sqlite3_close(o.db);
        o.db = nullptr;
        o.outcome = Classify(rc);
        return o;
    }
    sqlite3_busy_handler(o.db, &WaitWhileBusy, nullptr);
    AllowBusyWait(kOpenBusyBudget);
    o.outcome = CheckSchema(o.db, o.reason);
    if (o.outcome == OpenOutcome::Ok) o.outcome = CheckLength(o.db, path, o.reason);
    if (o.outcome == OpenOutcome::Ok) {
        if (int loadRc = LoadValues(o.db, o.values); loadRc != SQLITE_OK) {
            o.reason = sqlite3_errmsg(o.db);
            o.outcome = Classify(loadRc);
        }
    }
    if (o.outcome != OpenOutcome::Ok) {
        sqlite3_close(o.db);
        o.db = nullptr;
    }
    return o;
}

// Looks at the link itself, not its target, so a dangling symbolic link counts as present. Open
// then rejects it as not being a regular file.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the damaged file (and any journal beside it, which must not be replayed into the fresh
// store) to a name that no earlier damaged copy uses.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    DateTime now = Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    const std::string base = path + ".damaged-" + stamp;
    static constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};
    // A name is free only if its sidecar names are free too, because renaming onto an existing
    // file would replace it.
    auto taken = [&](const std::string& name) {
        if (Exists(name)) return true;
        for (const char* suffix : kSidecars)
            if (Exists(name + suffix)) return true;
        return false;
    };
    aside = base;
    // The first choice has no number; if it is taken, "-2" is tried, then "-3", and so on. This
    // matters when two files are moved aside within one second.
    for (int n = 2; taken(aside); ++n)
        aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The sidecars take the same new base name as the database, because SQLite finds them by that
    // name and a moved copy may need its journal to be read.
    for (const char* suffix : kSidecars) {
        if (!Exists(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) {
            error = "cannot move " + path + suffix + ": " + ec.message();
            return false;
        }
    }
    return true;
}

std::unique_ptr<SettingsStore>& CurrentSlot() {
    static std::unique_ptr<SettingsStore> current;
    return current;
}

// The batch of the frame in progress, on the store that was current when the frame began.
struct FrameBatch {
    std::optional<SettingsStore::Batch> batch;
    SettingsStore* store = nullptr;
    // Destroying the batch runs EndBatch on the store it refers to, so the store must still be
    // alive here. Does nothing when no frame is open.
    void End() {
        batch.reset();
        store = nullptr;
    }
};

FrameBatch& CurrentFrame() {
    static FrameBatch frame;
    return frame;
}

std::vector<std::pair<int, std::function<void()>>>& FrameWriters() {
    static std::vector<std::pair<int, std::function<void()>>> writers;
    return writers;
}

}  // namespace

// --- opening ---------------------------------------------------------------------------------------

SettingsStore::SettingsStore(sqlite3* db, std::string path, Values values)
    : m_db(db), m_path(std::move(path)), m_values(std::move(values)) {}

SettingsStore::~SettingsStore() {
    if (CurrentFrame().store == this) CurrentFrame().End();
    if (HasUnwritten()) Flush();  // the last chance for what is still waiting (a quit)
    CloseDatabase();
}

void SettingsStore::CloseDatabase() {
    // Autocommit is off exactly while a transaction is open, so this discards unfinished writes
    // and issues no ROLLBACK when there is nothing to undo.
    if (m_db && !sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
    // sqlite3_close refuses to close while statements are unfinalized. Clearing the pointers makes
    // Prepared compile them again when Recover has opened another connection.
    for (sqlite3_stmt*& s : m_statements) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    sqlite3_close(m_db);
    m_db = nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    Opened o = TryOpen(":memory:");
    if (o.outcome != OpenOutcome::Ok) Log::Error("cannot create an in-memory settings store: " + o.reason);
    // The empty path is what marks a store as in memory. If even this database could not be
    // created, the object still exists with a null connection: reads give defaults and writes
    // return false.
    return std::unique_ptr<SettingsStore>(new SettingsStore(o.db, std::string(), {}));
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path) {
    const std::string notKept = "; settings will not be kept this run";
    fs::path file(path);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("cannot open the settings store at " + path + ": cannot create its folder " +
                   file.parent_path().string() + " (" + ec.message() + ")" + notKept);
        return OpenInMemory();
    }
    if (Exists(file) && !fs::is_regular_file(file, ec)) {
        Log::Error("cannot open the settings store at " + path + ": it is not a file" + notKept);
        return OpenInMemory();
    }
    Opened o = TryOpen(path);
    std::string aside;
    if (o.outcome == OpenOutcome::Damaged) {
        std::string error;
        if (!MoveAside(path, aside, error)) {
            // The run starts with nothing and keeps its values in memory; each frame's save tries
            // the file again, and once it can be kept aside a fresh file takes them.
            Log::Error("the settings store at " + path + " is damaged (" + ShortText(o.reason) +
                       ") and cannot be kept aside (" + ShortText(error) +
                       "); started with fresh settings, kept in memory until the file can be replaced");
            std::unique_ptr<SettingsStore> store(new SettingsStore(nullptr, path, {}));
            store->m_startedFresh = true;
            store->m_asideOwed = true;
            store->m_rewriteAll = true;
            store->m_health = Health::CopyRefused;
            store->m_troubles.copyRefused = 1;
            return store;
        }
        Log::Error("kept the damaged settings store as " + aside + " (" + ShortText(o.reason) +
                   "); started with fresh settings");
        o = TryOpen(path);
    }
    if (o.outcome != OpenOutcome::Ok) {
        Log::Error("cannot open the settings store at " + path + " (" + ShortText(o.reason) + ")" + notKept);
        return OpenInMemory();
    }
    Log::Info("settings store: " + path);
    std::unique_ptr<SettingsStore> store(new SettingsStore(o.db, path, std::move(o.values)));
    store->m_startedFresh = !aside.empty();
    store->m_damagedCopy = aside;
    store->m_replacedEarlier = store->GetString(kReplacedKey);
    return store;
}

SettingsStore& SettingsStore::Current() {
    std::unique_ptr<SettingsStore>& current = CurrentSlot();
    if (!current) current = OpenInMemory();
    return *current;
}

std::unique_ptr<SettingsStore> SettingsStore::SetCurrent(std::unique_ptr<SettingsStore> store) {
    // Must come before the swap: the frame's batch belongs to the outgoing store, and its writes
    // have to be committed there.
    CurrentFrame().End();
    std::unique_ptr<SettingsStore> previous = std::move(CurrentSlot());
    CurrentSlot() = std::move(store);
    return previous;
}

void SettingsStore::BeginFrame() {
    FrameBatch& frame = CurrentFrame();
    // A second BeginFrame without an EndFrame joins the open frame. A Batch opened on the same
    // store during the frame is nested in the frame's batch, so cancelling it throws away the
    // whole frame's writes.
    if (frame.batch) return;
    frame.store = &Current();
    frame.batch.emplace(*frame.store);
}

void SettingsStore::EndFrame() {
    // By index: a writer may add or remove writers.
    auto& writers = FrameWriters();
    for (size_t i = 0; i < writers.size(); ++i) {
        std::function<void()> writer = writers[i].second;
        if (writer) writer();
    }
    // A store whose saves fail tries once a frame: here, with this frame's changes among the rest.
    FrameBatch& frame = CurrentFrame();
    SettingsStore* store = frame.store;
    bool retry = store && store->m_health != Health::Written;
    frame.End();
    if (retry) store->Flush();
}

int SettingsStore::AddFrameWriter(std::function<void()> writer) {
    // Ids start at 1 and are not reused after a removal, so an old id cannot remove a later
    // writer.
    static int next = 0;
    FrameWriters().emplace_back(++next, std::move(writer));
    return next;
}

void SettingsStore::RemoveFrameWriter(int id) {
    auto& writers = FrameWriters();
    std::erase_if(writers, [id](const auto& w) { return w.first == id; });
}

void SettingsStore::ForgetReplaced() {
    if (HasKey(kReplacedKey)) DeleteKey(kReplacedKey);
    m_replacedEarlier.clear();
}

const char* SettingsStore::KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
    }
    return "int";
}

std::string SettingsStore::Entry::ValueText() const {
    switch (kind) {
        case Kind::Int:
            return std::to_string(intValue);
        case Kind::Float:
            return FormatGeneral(floatValue);
        case Kind::String:
            return stringValue;
    }
    return {};
}

// --- reading ---------------------------------------------------------------------------------------

sqlite3_stmt* SettingsStore::Prepared(Statement which) const {
    if (!m_db) return nullptr;
    // A reference to the cache slot, so the statement compiled below is kept for later calls.
    // After a failure the slot stays null and the next call tries again.
    sqlite3_stmt*& s = m_statements[which];
    if (!s && sqlite3_prepare_v2(m_db, kStatementSql[which], -1, &s, nullptr) != SQLITE_OK) {
        Log::Error("settings store " + Where() + ": " + sqlite3_errmsg(m_db));
        s = nullptr;
    }
    return s;
}

std::string SettingsStore::Where() const {
    return m_path.empty() ? std::string("(in memory)") : m_path;
}

const SettingsStore::Value* SettingsStore::ReadValue(std::string_view key) const {
    auto it = m_values.find(key);
    // A row without a value is treated like a missing key, which makes the getters return the
    // caller's default.
    if (it == m_values.end() || it->second.null) return nullptr;
    return &it->second;
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    const Value* v = ReadValue(key);
    if (!v) return def;
    switch (v->kind) {
        case Kind::Int:
            return ClampToInt(v->intValue);
        case Kind::Float:
            // A stored 3.9 gives 3, and 1e12 gives INT_MAX.
            return TruncateToInt(v->realValue);
        case Kind::String:
            return def;
    }
    return def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    const Value* v = ReadValue(key);
    if (!v) return def;
    switch (v->kind) {
        case Kind::Int:
            // Large integers round to the nearest float: 16777217 needs 25 bits, one more than a
            // float's precision, and gives 16777216.
            return static_cast<float>(v->intValue);
        case Kind::Float:
            return static_cast<float>(v->realValue);
        case Kind::String:
            return def;
    }
    return def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    const Value* v = ReadValue(key);
    if (!v || v->kind != Kind::String) return std::string(def);
    return v->text;
}

bool SettingsStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

std::vector<SettingsStore::Entry> SettingsStore::Keys() const {
    std::vector<Entry> entries;
    // The map is ordered by key, which gives the listing its order. Integers are clamped as in
    // GetInt, so the listing and a read agree.
    for (const auto& [key, v] : m_values) {
        if (v.null) continue;
        Entry e;
        e.key = key;
        e.kind = v.kind;
        switch (v.kind) {
            case Kind::Int:
                e.intValue = ClampToInt(v.intValue);
                break;
            case Kind::Float:
                e.floatValue = static_cast<float>(v.realValue);
                break;
            case Kind::String:
                e.stringValue = v.text;
                break;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

// --- writing ---------------------------------------------------------------------------------------

bool SettingsStore::WriteRow(std::string_view key, const Value& value) {
    sqlite3_stmt* s = Prepared(kPut);
    if (!s) return false;
    StatementUse use(s);
    BindText(s, 1, key);
    BindText(s, 2, KindName(value.kind));
    switch (value.kind) {
        case Kind::Int:
            sqlite3_bind_int64(s, 3, value.intValue);
            break;
        case Kind::Float:
            sqlite3_bind_double(s, 3, value.realValue);
            break;
        case Kind::String:
            BindText(s, 3, value.text);
            break;
    }
    return sqlite3_step(s) == SQLITE_DONE;
}

bool SettingsStore::DeleteRow(std::string_view key) {
    sqlite3_stmt* s = Prepared(kDelete);
    if (!s) return false;
    StatementUse use(s);
    BindText(s, 1, key);
    return sqlite3_step(s) == SQLITE_DONE;
}

// Replaces the file's rows by every value of the run (inside the open transaction).
bool SettingsStore::WriteAll() {
    sqlite3_stmt* s = Prepared(kDeleteAll);
    if (!s) return false;
    {
        StatementUse use(s);
        if (sqlite3_step(s) != SQLITE_DONE) return false;
    }
    for (const auto& [key, v] : m_values)
        if (!WriteRow(key, v)) return false;
    return true;
}

bool SettingsStore::Exec(const char* sql) {
    // A null connection counts as a failed statement, so callers need not test for it first.
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SettingsStore::HasUnwritten() const {
    return m_rewriteAll || !m_unwritten.empty();
}

// One transaction with every change not yet in the file; on success nothing is left waiting.
bool SettingsStore::Flush() {
    if (!HasUnwritten()) {
        Healed();
        return true;
    }
    if (!m_db) {
        if (!IsPersistent()) {
            Troubled(Health::Retrying, "no database");
            return false;
        }
        // The file was closed after its copy aside failed: try it again as it is now.
        if (!ReopenFile()) return false;
    }
    AllowBusyWait(kSaveBusyBudget);
    bool ok = Exec("BEGIN IMMEDIATE");
    if (ok && m_rewriteAll) {
        ok = WriteAll();
    } else {
        for (auto it = m_unwritten.begin(); ok && it != m_unwritten.end(); ++it) {
            auto v = m_values.find(*it);
            ok = v == m_values.end() ? DeleteRow(*it) : WriteRow(*it, v->second);
        }
    }
    if (ok) ok = Exec("COMMIT");
    if (ok) {
        m_unwritten.clear();
        m_rewriteAll = false;
        Healed();
        return true;
    }
    int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
    std::string reason = m_db ? sqlite3_errmsg(m_db) : "no database";
    if (m_db && !sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
    // A fresh file that fails as damaged at once is not replaced again in a loop: it waits.
    if (IsDamage(code) && IsPersistent() && !m_replacing) return Replace(reason);
    Troubled(Health::Retrying, reason);
    return false;
}

bool SettingsStore::Retry() {
    return Flush();
}

bool SettingsStore::ReopenFile() {
    // What was found damaged at opening is never written over, even if it reads well now: this run
    // started without it.
    if (m_asideOwed) return Replace("found damaged when the store opened");
    Opened o = TryOpen(m_path);
    if (o.outcome == OpenOutcome::Damaged) return Replace(o.reason);
    if (o.outcome != OpenOutcome::Ok) {
        Troubled(Health::Retrying, o.reason);
        return false;
    }
    m_db = o.db;
    // What the file holds now is not known to match the run: it gets every value.
    m_rewriteAll = true;
    return true;
}

// The file went bad under the running game: keep it aside and carry every value of the run, this
// save included, into a fresh file at the same path, which notes where the damaged one went.
bool SettingsStore::Replace(const std::string& reason) {
    CloseDatabase();
    std::string aside, error;
    if (!MoveAside(m_path, aside, error)) {
        // Nothing is claimed to be kept: the damaged file stays where it is, the run's values stay in
        // memory, and each later save tries the file again.
        if (m_health != Health::CopyRefused)
            Log::Error("the settings store at " + m_path + " is damaged (" + ShortText(reason) +
                       ") and cannot be kept aside (" + ShortText(error) +
                       "); the settings are kept in memory and the file is tried again");
        Troubled(Health::CopyRefused, reason);
        return false;
    }
    m_damagedCopy = aside;
    m_asideOwed = false;
    ++m_troubles.replaced;
    Log::Error("kept the damaged settings store as " + aside + " (" + ShortText(reason) +
               "); this run's settings carried into a fresh store");
    Value note;
    note.kind = Kind::String;
    note.text = aside;
    m_values[kReplacedKey] = note;
    m_rewriteAll = true;
    Opened o = TryOpen(m_path);
    if (o.outcome != OpenOutcome::Ok) {
        Troubled(Health::Retrying, o.reason);
        return false;
    }
    m_db = o.db;
    m_replacing = true;
    bool written = Flush();
    m_replacing = false;
    return written;
}

// A save failed: the first failure after a good save is logged and counted, so the player can be
// told once; the values wait for the next attempt.
void SettingsStore::Troubled(Health health, const std::string& reason) {
    if (m_health == Health::Written) {
        ++m_troubles.failed;
        if (health == Health::Retrying)
            Log::Error("cannot save to the settings store " + Where() + " (" + ShortText(reason) +
                       "); the changes are kept and saved again at the next frames");
    }
    if (health == Health::CopyRefused && m_health != Health::CopyRefused) ++m_troubles.copyRefused;
    m_health = health;
}

void SettingsStore::Healed() {
    if (m_health == Health::Written) return;
    m_health = Health::Written;
    Log::Info("the settings store " + Where() + " is saved again");
}

// The values and the waiting changes as the open batch found them, for its rollback.
void SettingsStore::TakeSnapshot() {
    if (m_batchDepth == 0 || m_snapshot) return;
    m_snapshot = true;
    m_beforeBatch = m_values;
    m_unwrittenBefore = m_unwritten;
    m_rewriteAllBefore = m_rewriteAll;
}

void SettingsStore::Changed(std::string_view key) {
    if (!m_rewriteAll) m_unwritten.emplace(key);
    // Outside a batch a change is saved at once, unless saves are failing: then it waits for the
    // next frame's attempt with the others.
    if (m_batchDepth == 0 && m_health == Health::Written) Flush();
}

bool SettingsStore::Put(std::string_view key, const Value& value) {
    if (m_batchDepth > 0 && m_cancelled) return false;
    TakeSnapshot();
    m_values[std::string(key)] = value;
    Changed(key);
    return true;
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    Value v;
    v.kind = Kind::Int;
    v.intValue = value;
    return Put(key, v);
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
    Value v;
    v.kind = Kind::Float;
    // Every float fits a double exactly, so converting back when it is read loses nothing.
    v.realValue = value;
    v.null = std::isnan(value);  // SQLite keeps NaN as no value
    return Put(key, v);
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    Value v;
    v.kind = Kind::String;
    v.text = std::string(value);
    return Put(key, v);
}

bool SettingsStore::DeleteKey(std::string_view key) {
    if (m_batchDepth > 0 && m_cancelled) return false;
    TakeSnapshot();
    if (auto it = m_values.find(key); it != m_values.end()) m_values.erase(it);
    Changed(key);
    return true;
}

bool SettingsStore::DeleteAll() {
    if (m_batchDepth > 0 && m_cancelled) return false;
    TakeSnapshot();
    m_values.clear();
    m_unwritten.clear();
    m_rewriteAll = true;
    if (m_batchDepth == 0 && m_health == Health::Written) Flush();
    return true;
}

std::optional<SettingsStore::Kind> SettingsStore::KindOf(std::string_view key) const {
    const Value* v = ReadValue(key);
    if (!v) return std::nullopt;
    return v->kind;
}

void SettingsStore::BeginBatch() {
    if (m_batchDepth++ > 0) return;
    m_cancelled = false;
    m_snapshot = false;
}

void SettingsStore::EndBatch(bool rollback) {
    if (rollback) m_cancelled = true;
    if (--m_batchDepth > 0) return;
    bool changed = m_snapshot;
    m_snapshot = false;
    if (m_cancelled && changed) {
        m_values = std::move(m_beforeBatch);
        m_unwritten = std::move(m_unwrittenBefore);
        m_rewriteAll = m_rewriteAllBefore;
    }
    m_beforeBatch.clear();
    m_unwrittenBefore.clear();
    bool cancelled = m_cancelled;
    m_cancelled = false;
    // While saves fail, the frame's attempt writes this batch with everything else still waiting.
    if (changed && !cancelled && m_health == Health::Written) Flush();
}

// The count is compared in the destructor. A batch created while an exception is already unwinding
// starts and ends at 1, say, and still commits; only a rise means its own scope was interrupted.
SettingsStore::Batch::Batch(SettingsStore& store) : m_store(store), m_uncaught(std::uncaught_exceptions()) {
    m_store.BeginBatch();
}

SettingsStore::Batch::~Batch() {
    bool unwinding = std::uncaught_exceptions() > m_uncaught;
    if (unwinding)
        Log::Warning("a save to the settings store " + m_store.Where() +
                     " was interrupted; nothing of it was written");
    m_store.EndBatch(unwinding);
}

void SettingsStore::Batch::Cancel() {
    m_store.m_cancelled = true;
}

}  // namespace eng
