/*
 * Keeps a registry-like tree of keys and typed values in one SQLite file in the user's config
 * folder. The keys table links each key to its parent, with names compared without case;
 * key_values holds the named values of each key; row 1 is the root. The constructor opens the file
 * and runs Prepare. Prepare builds the schema in an empty file, or checks an existing file's
 * application id, schema version and integrity, and then switches it to WAL. A damaged or foreign
 * file is renamed aside once and a new store is made in its place. Every change goes through
 * Write, and every value is bound as a statement parameter.
 */
#include "settings/RegistryDatabase.h"

#include "settings/Paths.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Marks a database as a store of ours ("DREG"); user_version is the schema's version.
constexpr int32_t ApplicationId = 0x44524547;
constexpr int32_t SchemaVersion = 1;
// How long a busy database is waited for before a write gives up.
constexpr int BusyTimeoutMs = 15000;

// Run only in an empty file, by Initialise. NOCASE makes key and value names match in any case,
// and UNIQUE(parent, name) keeps sibling names distinct. The ON DELETE CASCADE works only while
// foreign_keys is on, which Prepare sets on each open.
const char* const SchemaSql = R"sql(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER REFERENCES keys(id),
  name TEXT NOT NULL COLLATE NOCASE,
  UNIQUE(parent, name));
CREATE TABLE key_values(
  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(key, name));
INSERT INTO keys(id, parent, name) VALUES(1, NULL, 'HKEY_CURRENT_USER');
)sql";

bool IsDamage(int code)
{
    // Extended result codes keep the primary code in the low byte, so every variant of NOTADB or
    // CORRUPT matches.
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A prepared statement that finalises itself; every value is a bound parameter.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql) : db(db)
    {
        // The extended code is kept so that Prepare can recognise damage reported while a
        // statement is being prepared.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw CRegistryDatabase::Failure(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value)
    {
        Check(sqlite3_bind_int64(stmt, index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the
        // statement.
        Check(sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindBlob(int index, std::span<const uint8_t> data)
    {
        // An empty value is still a value: bind a zero-length blob, never NULL.
        if (data.empty())
            Check(sqlite3_bind_zeroblob(stmt, index, 0));
        else
            Check(sqlite3_bind_blob64(stmt, index, data.data(), data.size(), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool Step()
    {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // Any other result, such as SQLITE_BUSY once the busy timeout has passed, throws with its
        // extended code.
        throw CRegistryDatabase::Failure(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
    std::string Text(int column) const
    {
        const auto* text = sqlite3_column_text(stmt, column);
        // A NULL column gives an empty string.
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                    : std::string();
    }
    std::vector<uint8_t> Blob(int column) const
    {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        // A zero-length blob can come back as a null pointer, so it becomes an empty vector.
        return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }

private:
    void Check(int rc)
    {
        if (rc != SQLITE_OK)
            throw CRegistryDatabase::Failure(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
    }

    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

std::optional<std::vector<std::string_view>> SplitKeyPath(std::string_view path)
{
    std::vector<std::string_view> names;
    // One trailing separator is dropped, so "A\B\" splits like "A\B". An empty path gives no names
    // and so names the base key itself.
    if (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    if (path.empty())
        return names;
    for (;;) {
        const std::size_t end = path.find('\\');
        const std::string_view name = path.substr(0, end);
        // An empty component (as from a doubled or leading separator), or one longer than
        // MaxKeyNameLength, invalidates the whole path.
        if (name.empty() || name.size() > CRegistryDatabase::MaxKeyNameLength)
            return std::nullopt;
        names.push_back(name);
        if (end == std::string_view::npos)
            return names;
        path.remove_prefix(end + 1);
    }
}

// Deletes the values of `key` and then the key itself.
void RemoveKey(sqlite3* db, int64_t key)
{
    // The values are deleted explicitly rather than left to the cascade.
    Statement values(db, "DELETE FROM key_values WHERE key=?");
    values.Bind(1, key).Step();
    Statement remove(db, "DELETE FROM keys WHERE id=?");
    remove.Bind(1, key).Step();
}

std::string TimeStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    // The time is in UTC, in a compact form with no separators, so it fits in a file name.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

} // namespace

fs::path CRegistryDatabase::StorePath()
{
    return ConfigFolder() / "registry.sqlite3";
}

CRegistryDatabase::CRegistryDatabase(const fs::path& file) : file(file)
{
    std::error_code ignored;
    // A missing config folder is created here. A failure is ignored and shows up as an open
    // failure below.
    fs::create_directories(file.parent_path(), ignored);
    try {
        Open();
        // Only a NotOurs result takes the set-aside path. A raised failure, such as a database
        // that stays busy, propagates and leaves the file untouched.
        if (Prepare() == OpenResult::Ready)
            return;
        Close();
        SetAside();
        // The second attempt starts from a fresh empty file. If that is not Ready either,
        // construction fails rather than trying again.
        Open();
        if (Prepare() != OpenResult::Ready)
            throw Failure("a fresh registry store could not be made");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection is
        // closed here before rethrowing.
        Close();
        throw;
    }
}

CRegistryDatabase::~CRegistryDatabase()
{
    Close();
}

void CRegistryDatabase::Open()
{
    // SQLITE_OPEN_CREATE turns a missing file into an empty database, which Prepare then
    // initialises.
    const int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed here; a
        // null handle means memory could not be allocated.
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        Close();
        throw Failure("cannot open the registry store: " + why);
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // Extended codes are enabled so that Failure carries them and IsDamage can mask them.
    sqlite3_extended_result_codes(db, 1);
    struct stat info
    {
    };
    // The device and inode of the file just opened are kept, so SetAside can tell whether the path
    // still names that same file.
    openedFile = stat(file.c_str(), &info) == 0
                     ? std::optional(FileIdentity{info.st_dev, info.st_ino})
                     : std::nullopt;
}

void CRegistryDatabase::Close()
{
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
}

// Decides whether the file is a sound store of ours, making the schema in a
// new (empty) file. Damage and foreign files give NotOurs; any other failure,
// such as a database that stays busy, is raised and leaves the file alone.
CRegistryDatabase::OpenResult CRegistryDatabase::Prepare()
{
    try {
        // foreign_keys is a per-connection setting and off by default, so it is set on every open.
        Execute("PRAGMA foreign_keys=ON");
        Execute("PRAGMA synchronous=FULL");
        const FileState state = ReadFileState();
        // An empty file has application id 0 and no schema objects. Only that case is initialised,
        // so a non-empty foreign database is never written to.
        if (state.applicationId == 0 && state.objects == 0)
            return Initialise();
        // A file with our id but another schema version also counts as not ours and is set aside.
        if (state.applicationId != ApplicationId || state.version != SchemaVersion)
            return OpenResult::NotOurs;
        {
            Statement check(db, "PRAGMA quick_check");
            // quick_check returns the single row "ok" for a sound file; any other answer is
            // treated as damage.
            if (!check.Step() || check.Text(0) != "ok")
                return OpenResult::NotOurs;
        }
        {
            Statement mode(db, "PRAGMA journal_mode");
            if (mode.Step() && mode.Text(0) == "wal")
                return OpenResult::Ready;
        }
        // This switches an existing store to WAL once; later opens find it already set and return
        // above.
        Execute("PRAGMA journal_mode=WAL");
        return OpenResult::Ready;
    } catch (const Failure& failure) {
        // Any transaction left open by ReadFileState is undone first, so nothing stays locked
        // whichever way the failure goes.
        Rollback();
        if (IsDamage(failure.SqliteCode()))
            return OpenResult::NotOurs;
        throw;
    }
}

// Read in one transaction, so that another copy making the store at this
// moment is seen either before or after, never half-way.
CRegistryDatabase::FileState CRegistryDatabase::ReadFileState()
{
    FileState state;
    // Inside Initialise's write transaction autocommit is off, so no nested BEGIN is issued and
    // the reads stay part of that transaction.
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction)
        Execute("BEGIN");
    {
        Statement read(db, "PRAGMA application_id");
        if (read.Step())
            state.applicationId = read.Int(0);
    }
    {
        Statement version(db, "PRAGMA user_version");
        if (version.Step())
            state.version = version.Int(0);
    }
    {
        Statement count(db, "SELECT count(*) FROM sqlite_master");
        if (count.Step())
            state.objects = count.Int(0);
    }
    if (ownTransaction)
        Execute("COMMIT");
    return state;
}

// A new store: WAL from the start, then the schema in one write transaction.
// Another copy may be making the same file at this moment; whoever takes the
// write lock second finds the schema in place.
CRegistryDatabase::OpenResult CRegistryDatabase::Initialise()
{
    // The current user's registry is the user's own, like the rest of the
    // user's settings; SQLite's journal files take the same permissions.
    std::error_code ignored;
    // Access is limited to the owner before any content is written.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ignored);
    // This is set outside the write transaction, because SQLite cannot enter WAL mode inside a
    // transaction.
    Execute("PRAGMA journal_mode=WAL");
    OpenResult result = OpenResult::Ready;
    Write([&] {
        const FileState state = ReadFileState();
        // Another copy has finished the schema first; nothing is left to do, and the result stays
        // Ready.
        if (state.applicationId == ApplicationId && state.version == SchemaVersion)
            return;
        // Something else was written here in the meantime, so the file is left for the constructor
        // to set aside.
        if (state.applicationId != 0 || state.objects != 0) {
            result = OpenResult::NotOurs;
            return;
        }
        Execute(SchemaSql);
        Execute("PRAGMA application_id=1146242375");
        Execute("PRAGMA user_version=1");
    });
    static_assert(ApplicationId == 1146242375);
    static_assert(SchemaVersion == 1);
    return result;
}

// Moves the file (and its journal files) aside under a name that tells when;
// nothing is ever deleted.
void CRegistryDatabase::SetAside()
{
    // Another copy that found the same damage may have set it aside and made a
    // fresh store already; that one is left alone.
    struct stat info
    {
    };
    // Nothing is moved when the open recorded no file identity, the path is gone, or the path now
    // names another file.
    if (!openedFile || stat(file.c_str(), &info) != 0 ||
        FileIdentity{info.st_dev, info.st_ino} != *openedFile)
        return;
    const std::string base = file.string() + ".damaged-" + TimeStamp();
    std::string target = base;
    std::error_code error;
    // A name already in use gets -2, -3 and so on appended, up to -999.
    for (int n = 2; fs::exists(target, error) && n < 1000; ++n)
        target = base + "-" + std::to_string(n);
    // Only the main file's rename has to succeed. Its failure throws, and the constructor's catch
    // then closes the connection.
    fs::rename(file, target, error);
    if (error)
        throw Failure("the damaged registry store could not be set aside: " + error.message());
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        // The WAL and shared-memory files follow under the same new name; errors here are ignored.
        if (fs::exists(companion, error))
            fs::rename(companion, target + suffix, error);
    }
}

void CRegistryDatabase::Execute(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // sqlite3_exec's own message is preferred. It must be released with sqlite3_free, which
        // accepts null.
        const std::string why = message ? message : sqlite3_errmsg(db);
        const int code = sqlite3_extended_errcode(db);
        sqlite3_free(message);
        throw Failure(why, code);
    }
}

bool CRegistryDatabase::BeginWrite()
{
    // When a transaction is already open, none is begun and false is returned. BEGIN IMMEDIATE
    // takes the write lock at once, so a busy store is waited for here rather than part-way
    // through a change.
    if (!sqlite3_get_autocommit(db))
        return false;
    Execute("BEGIN IMMEDIATE");
    return true;
}

void CRegistryDatabase::Commit()
{
    try {
        Execute("COMMIT");
    } catch (...) {
        // A failed COMMIT can leave the transaction open; rolling back releases the lock before
        // the error propagates.
        Rollback();
        throw;
    }
}

void CRegistryDatabase::Rollback()
{
    // ROLLBACK is skipped when no transaction is open, and a failure of the ROLLBACK itself is
    // ignored.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<int64_t> CRegistryDatabase::FindKey(int64_t base, std::string_view path)
{
    const auto names = SplitKeyPath(path);
    if (!names)
        return std::nullopt;
    {
        // The base is checked first, so a missing base gives nullopt even for an empty path.
        Statement exists(db, "SELECT 1 FROM keys WHERE id=?");
        if (!exists.Bind(1, base).Step())
            return std::nullopt;
    }
    int64_t key = base;
    for (std::string_view name : *names) {
        // Each step matches one child by name without regard to case. For example, "Software\X"
        // from the root finds Software under key 1, then X under that key.
        Statement find(db, "SELECT id FROM keys WHERE parent=? AND name=?");
        if (!find.Bind(1, key).Bind(2, name).Step())
            return std::nullopt;
        key = find.Int(0);
    }
    return key;
}

std::optional<int64_t> CRegistryDatabase::CreateKey(int64_t base, std::string_view path)
{
    const auto names = SplitKeyPath(path);
    if (!names)
        return std::nullopt;
    std::optional<int64_t> key;
    Write([&] {
        // An empty path only checks that the base exists. A missing base leaves key empty, so the
        // loop does nothing and nullopt is returned.
        key = FindKey(base, "");
        for (std::size_t i = 0; key && i < names->size(); ++i) {
            Statement find(db, "SELECT id FROM keys WHERE parent=? AND name=?");
            if (find.Bind(1, *key).Bind(2, (*names)[i]).Step()) {
                key = find.Int(0);
                continue;
            }
            Statement insert(db, "INSERT INTO keys(parent, name) VALUES(?, ?)");
            insert.Bind(1, *key).Bind(2, (*names)[i]).Step();
            // The new key's id is the row just inserted, and the next name is then looked for
            // under it.
            key = sqlite3_last_insert_rowid(db);
        }
    });
    return key;
}

bool CRegistryDatabase::DeleteKey(int64_t base, std::string_view path)
{
    bool deleted = false;
    Write([&] {
        const auto key = FindKey(base, path);
        // The root key itself is never deleted.
        if (!key || *key == RootKey)
            return;
        Statement children(db, "SELECT 1 FROM keys WHERE parent=? LIMIT 1");
        // A key with any subkey is kept and false is returned; DeleteTree is the call that removes
        // whole branches.
        if (children.Bind(1, *key).Step())
            return;
        RemoveKey(db, *key);
        deleted = true;
    });
    return deleted;
}

bool CRegistryDatabase::DeleteTree(int64_t base, std::string_view path)
{
    bool deleted = false;
    Write([&] {
        const auto top = FindKey(base, path);
        if (!top || *top == RootKey)
            return;
        // Children first, so no key is left without its parent.
        std::vector<int64_t> order{*top};
        // The list grows while it is walked, breadth-first, so every descendant appears after its
        // parent; the reverse walk below relies on this.
        for (std::size_t i = 0; i < order.size(); ++i) {
            for (const SubKey& child : SubKeys(order[i]))
                order.push_back(child.id);
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            RemoveKey(db, *it);
        deleted = true;
    });
    return deleted;
}

std::optional<CRegistryDatabase::Value> CRegistryDatabase::ReadValue(int64_t key,
                                                                     std::string_view name)
{
    Statement read(db, "SELECT type, data FROM key_values WHERE key=? AND name=?");
    if (!read.Bind(1, key).Bind(2, name).Step())
        return std::nullopt;
    return Value{static_cast<uint32_t>(read.Int(0)), read.Blob(1)};
}

void CRegistryDatabase::WriteValue(int64_t key, std::string_view name, uint32_t type,
                                   std::span<const uint8_t> data)
{
    Write([&] {
        // An update keeps the value's place (and the case of its name), as the registry does.
        Statement update(db, "UPDATE key_values SET type=?, data=? WHERE key=? AND name=?");
        update.Bind(1, static_cast<int64_t>(type)).BindBlob(2, data).Bind(3, key).Bind(4, name);
        update.Step();
        // No changed row means the name is new under this key, so it is inserted instead.
        if (sqlite3_changes(db) > 0)
            return;
        Statement insert(db, "INSERT INTO key_values(key, name, type, data) VALUES(?, ?, ?, ?)");
        insert.Bind(1, key).Bind(2, name).Bind(3, static_cast<int64_t>(type)).BindBlob(4, data);
        insert.Step();
    });
}

bool CRegistryDatabase::DeleteValue(int64_t key, std::string_view name)
{
    bool deleted = false;
    Write([&] {
        Statement remove(db, "DELETE FROM key_values WHERE key=? AND name=?");
        remove.Bind(1, key).Bind(2, name).Step();
        // sqlite3_changes counts only this DELETE, so a value that was not there gives false.
        deleted = sqlite3_changes(db) > 0;
    });
    return deleted;
}

std::vector<CRegistryDatabase::SubKey> CRegistryDatabase::SubKeys(int64_t key)
{
    std::vector<SubKey> keys;
    // Sorting by name, then by id, keeps listings in a stable order.
    Statement list(db, "SELECT id, name FROM keys WHERE parent=? ORDER BY name, id");
    list.Bind(1, key);
    while (list.Step())
        keys.push_back({list.Int(0), list.Text(1)});
    return keys;
}

std::vector<CRegistryDatabase::NamedValue> CRegistryDatabase::Values(int64_t key)
{
    std::vector<NamedValue> values;
    // Rowid order lists values in the order they were first written, since an update keeps a
    // value's row.
    Statement list(db, "SELECT name, type, data FROM key_values WHERE key=? ORDER BY rowid");
    list.Bind(1, key);
    while (list.Step())
        values.push_back({list.Text(0), {static_cast<uint32_t>(list.Int(1)), list.Blob(2)}});
    return values;
}
