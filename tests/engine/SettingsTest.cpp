/*
 * Checks that a settings store in memory and one in an SQLite file behave alike, and that the
 * SQLite one keeps its promises about the file. A parameterized suite runs the same contract
 * against both through the common interface: types, missing keys, replacing and deleting. The
 * separate SQLite tests then reopen the file, watch or lock it from a second connection, damage
 * it, and compute its default location. Tests that touch the disk work in a temporary folder of
 * their own, and where a test rewrites the file's bytes an inner scope closes the store first.
 */
#include "engine/Settings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    // Must run while a test is active, as current_test_info() is null otherwise. The process id
    // and test name keep parallel runs out of each other's folders.
    TempFolder() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("gemwick-settings-") + std::to_string(::getpid()) + "-" +
                           test->test_suite_name() + "-" + test->name();
        // Parameterized tests have slashes in their names, such as Stores/SettingsContract, which
        // would turn one folder name into several levels.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = fs::path(testing::TempDir()) / name;
        // An earlier process with the same id may have ended without cleaning up.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code does not throw for file system errors; an exception
        // leaving a destructor would end the test program.
        std::error_code error;
        fs::remove_all(path_, error);
    }

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Reads unformatted bytes, so white space and NULs are kept. A file that cannot be opened gives an
// empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be reopened right away.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A plain SQLite connection of the test's own, to look at the file from outside the store.
struct RawDatabase {
    explicit RawDatabase(const fs::path& file) {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function, which a
        // constructor does not allow.
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close(db); }
    // A copy would close the same connection a second time.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Returns the first column of the first row as text, with numbers converted by SQLite, so a
    // count reads as "0". No row and a NULL both give an empty string.
    std::string FirstText(const char* sql) const {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        std::string text;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // The text is asked for before its length, since the conversion to text can change the
            // byte count.
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            text.assign(data != nullptr ? data : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        }
        // Also reached after a failed prepare; the statement is then null, which sqlite3_finalize
        // accepts.
        sqlite3_finalize(statement);
        return text;
    }

    void Exec(const char* sql) const { EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK); }

    sqlite3* db = nullptr;
};

struct Store {
    // Becomes the last part of the test's name, so it may hold just letters, digits and
    // underscores.
    const char* name;
    std::function<std::unique_ptr<engine::Settings>(const fs::path& folder)> make;
};

class SettingsContract : public testing::TestWithParam<Store> {
protected:
    // Declared before the store so that it is destroyed after it: the database is closed before
    // its folder is removed.
    TempFolder folder;
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() already works
    // in an initializer.
    std::unique_ptr<engine::Settings> settings = GetParam().make(folder.path());
};

TEST_P(SettingsContract, ValuesReadBackAsTheyWereSet) {
    struct Case {
        std::string key;
        engine::Settings::Value value;
    };
    // The s suffix keeps the full length of a literal, including what follows an embedded NUL, and
    // makes it a std::string for the variant. The keys and values aim at what a store could lose:
    // quoting, placeholders, multi-byte text, the ends of the int range and floats that decimal
    // text may round.
    const Case cases[] = {
        {"PlayerData", R"({"coins":120,"name":"O'Brien"})"s},
        {"", "value under an empty key"s},
        {"empty", ""s},
        {"unicode \xC3\xA9\xE2\x9C\x93", "\xF0\x9F\x8D\xAC candy"s},
        {"with\0nul"s, "before\0after"s},
        {"x'); DROP TABLE settings; --", "?1 ?2"s},
        {"zero", 0},
        {"lowest", INT_MIN},
        {"highest", INT_MAX},
        {"tenth", 0.1f},
        {"negativeZero", -0.0f},
        {"huge", 3.4e38f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"infinite", -std::numeric_limits<float>::infinity()},
    };
    // Everything is written before anything is read back, so a key that overwrites another one
    // shows up.
    for (const Case& c : cases) {
        if (const auto* text = std::get_if<std::string>(&c.value)) {
            settings->SetString(c.key, *text);
        } else if (const auto* number = std::get_if<int>(&c.value)) {
            settings->SetInt(c.key, *number);
        } else {
            settings->SetFloat(c.key, std::get<float>(c.value));
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(settings->HasKey(c.key));
        if (const auto* text = std::get_if<std::string>(&c.value)) {
            EXPECT_EQ(settings->GetString(c.key), *text);
            EXPECT_EQ(settings->GetString(c.key, "fallback"), *text);
        } else if (const auto* number = std::get_if<int>(&c.value)) {
            EXPECT_EQ(settings->GetInt(c.key), *number);
            EXPECT_EQ(settings->GetInt(c.key, 77), *number);
        } else {
            const float expected = std::get<float>(c.value);
            const auto read = settings->GetFloat(c.key);
            // Fatal, because the next line dereferences the optional.
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(*read, expected);
            // -0.0f compares equal to 0.0f, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(*read), std::signbit(expected));
        }
    }
    // Fails if the key containing a NUL was cut off at it.
    EXPECT_FALSE(settings->HasKey("with"));
}

TEST_P(SettingsContract, MissingOrMismatchedValuesGiveNoneOrTheFallback) {
    settings->SetString("name", "12");
    settings->SetInt("level", 7);
    settings->SetFloat("volume", 2.9f);
    settings->SetFloat("below", -2.9f);
    // Above INT_MAX, 2'147'483'647, so it has no int value and reading it as one gives the
    // fallback; the same goes for NaN below.
    settings->SetFloat("tooBig", 3e9f);
    settings->SetFloat("notANumber", std::nanf(""));

    EXPECT_EQ(settings->GetString("missing"), std::nullopt);
    EXPECT_EQ(settings->GetString("missing", "guest"), "guest");
    EXPECT_EQ(settings->GetInt("missing"), std::nullopt);
    EXPECT_EQ(settings->GetInt("missing", 5), 5);
    EXPECT_EQ(settings->GetFloat("missing"), std::nullopt);
    EXPECT_EQ(settings->GetFloat("missing", 0.5f), 0.5f);
    EXPECT_FALSE(settings->HasKey("missing"));

    // A string never reads as a number, even when it looks like one, nor a number as a string.
    EXPECT_EQ(settings->GetInt("name"), std::nullopt);
    EXPECT_EQ(settings->GetInt("name", -1), -1);
    EXPECT_EQ(settings->GetFloat("name", 1.5f), 1.5f);
    EXPECT_EQ(settings->GetString("level"), std::nullopt);
    EXPECT_EQ(settings->GetString("volume", "none"), "none");

    // Numbers read each other's values; floats are truncated toward zero.
    EXPECT_EQ(settings->GetFloat("level"), 7.0f);
    EXPECT_EQ(settings->GetInt("volume"), 2);
    // Truncation gives -2 where rounding down would give -3.
    EXPECT_EQ(settings->GetInt("below"), -2);
    EXPECT_EQ(settings->GetInt("tooBig", 9), 9);
    EXPECT_EQ(settings->GetInt("notANumber", 9), 9);
    // The stored NaN has to come back, not the fallback of 0, although SQLite itself turns a NaN
    // bound as a number into NULL.
    EXPECT_TRUE(std::isnan(settings->GetFloat("notANumber", 0.0f)));
}

// One key holds one value of one type, so after each change the getter for the previous kind must
// find nothing.
TEST_P(SettingsContract, SettingAgainReplacesValueAndType) {
    settings->SetInt("coins", 10);
    settings->SetInt("coins", 25);
    EXPECT_EQ(settings->GetInt("coins"), 25);

    settings->SetString("coins", "many");
    EXPECT_EQ(settings->GetString("coins"), "many");
    EXPECT_EQ(settings->GetInt("coins"), std::nullopt);

    settings->SetFloat("coins", 1.25f);
    EXPECT_EQ(settings->GetFloat("coins"), 1.25f);
    EXPECT_EQ(settings->GetString("coins"), std::nullopt);
}

TEST_P(SettingsContract, DeleteKeyRemovesOneAndDeleteAllRemovesEvery) {
    settings->SetInt("a", 1);
    settings->SetString("b", "two");
    settings->SetFloat("c", 3.0f);

    settings->DeleteKey("b");
    // Deleting a key that does not exist is no error.
    settings->DeleteKey("never set");
    EXPECT_FALSE(settings->HasKey("b"));
    EXPECT_EQ(settings->GetString("b", "gone"), "gone");
    EXPECT_TRUE(settings->HasKey("a"));
    EXPECT_TRUE(settings->HasKey("c"));

    settings->DeleteAll();
    EXPECT_FALSE(settings->HasKey("a"));
    EXPECT_FALSE(settings->HasKey("c"));

    // The store must stay usable after being emptied.
    settings->SetInt("a", 4);
    EXPECT_EQ(settings->GetInt("a"), 4);
}

// Makes every contract test run twice, with names ending in /Memory and /Sqlite. A new kind of
// store joins the contract by being added to this list.
INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsContract,
    testing::Values(Store{"Memory", [](const fs::path&) { return std::make_unique<engine::MemorySettings>(); }},
                    Store{"Sqlite",
                          [](const fs::path& folder) {
                              return std::make_unique<engine::SqliteSettings>(folder / "settings.db");
                          }}),
    [](const testing::TestParamInfo<Store>& info) { return std::string(info.param.name); });

TEST(SqliteSettings, ValuesSurviveClosingAndReopening) {
    TempFolder folder;
    // Neither of the two inner folders exists yet, so opening the store has to create them.
    const fs::path file = folder.path() / "nested" / "gemwick" / "settings.db";
    {
        engine::SqliteSettings settings(file);
        settings.SetString("PlayerData", "{\"coins\":5}");
        settings.SetInt("GDPR", 1);
        settings.SetFloat("volume", 0.75f);
        settings.SetFloat("broken", std::nanf(""));
        settings.SetInt("temporary", 3);
        settings.DeleteKey("temporary");
        // Replaces an int with a string, so the reopened file must have kept the new type as well
        // as the new value.
        settings.SetString("GDPR", "accepted");
    }
    engine::SqliteSettings reopened(file);
    EXPECT_EQ(reopened.GetString("PlayerData"), "{\"coins\":5}");
    EXPECT_EQ(reopened.GetString("GDPR"), "accepted");
    EXPECT_EQ(reopened.GetInt("GDPR"), std::nullopt);
    EXPECT_EQ(reopened.GetFloat("volume"), 0.75f);
    EXPECT_TRUE(std::isnan(reopened.GetFloat("broken", 0.0f)));
    EXPECT_FALSE(reopened.HasKey("temporary"));

    reopened.DeleteAll();
    // Opened while the other store is still alive: the deletion must already be visible in the
    // file, without waiting for a close.
    engine::SqliteSettings emptied(file);
    EXPECT_FALSE(emptied.HasKey("PlayerData"));
}

TEST(SqliteSettings, EachChangeIsCommittedAtOnceInWalMode) {
    TempFolder folder;
    const fs::path file = folder.path() / "settings.db";
    engine::SqliteSettings settings(file);
    settings.SetInt("coins", 40);

    // Another connection sees the value while the store is still open: nothing waits in memory.
    RawDatabase outside(file);
    // WAL mode is recorded in the database file, so a connection that never asked for it reports
    // it too.
    EXPECT_EQ(outside.FirstText("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(outside.FirstText("SELECT value FROM settings WHERE key = 'coins'"), "40");

    settings.DeleteKey("coins");
    EXPECT_EQ(outside.FirstText("SELECT count(*) FROM settings"), "0");
}

TEST(SqliteSettings, KeepsCommittedWritesThroughAKillOfTheProcess) {
    // WAL with synchronous NORMAL: a commit is in the log before the call returns, and a killed
    // process cannot lose what the kernel already holds. Pinned, since a change would pass the
    // other tests.
    TempFolder folder;
    const engine::SqliteSettings settings(folder.path() / "settings.db");
    const engine::SqliteSettings::Durability durability = settings.durability();
    EXPECT_EQ(durability.journalMode, "wal");
    // SQLite reports the level as a number, and 1 is NORMAL.
    EXPECT_EQ(durability.synchronous, 1);
}

TEST(SqliteSettings, AStoreThatCannotBeOpenedNamesTheFile) {
    TempFolder folder;
    const fs::path file = folder.path() / "settings.db";
    // A temporary store, closed at the end of the statement, so it holds nothing when the other
    // connection takes its lock.
    engine::SqliteSettings(file).SetString("coins", "40");
    // Another process holds the file locked for longer than the busy time-out.
    RawDatabase outside(file);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read. With this locking mode, set before
    // the connection first touches the database, even a reader is turned away.
    outside.Exec("PRAGMA locking_mode=EXCLUSIVE");
    outside.Exec("BEGIN EXCLUSIVE");
    outside.Exec("UPDATE settings SET value = '41'");
    try {
        // A time-out of zero makes the attempt fail at once instead of waiting for the lock.
        engine::SqliteSettings locked(file, std::chrono::milliseconds(0));
        FAIL() << "opened a locked store";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("locked"), std::string::npos) << message;
    }
    // A locked store is a good one: it must stay in place and not be moved aside like a damaged
    // file.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder.path() / "settings.db.unreadable"));
}

TEST(SqliteSettings, FailedWriteNamesTheKeyAndKeepsTheOldValue) {
    TempFolder folder;
    const fs::path file = folder.path() / "settings.db";
    engine::SqliteSettings settings(file, std::chrono::milliseconds(0));
    settings.SetString("token", "old");

    RawDatabase outside(file);
    // Takes the write lock and leaves reading possible, which is why the old value can still be
    // read below while both writes fail.
    outside.Exec("BEGIN IMMEDIATE");
    try {
        settings.SetString("token", "s3cret-value");
        FAIL() << "the write should have failed";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("\"token\""), std::string::npos) << message;
        EXPECT_NE(message.find("database is locked"), std::string::npos) << message;
        // The message names the key but must not carry the value, which may be private.
        EXPECT_EQ(message.find("s3cret-value"), std::string::npos) << message;
    }
    EXPECT_THROW(settings.DeleteKey("token"), std::runtime_error);
    EXPECT_EQ(settings.GetString("token"), "old");

    outside.Exec("ROLLBACK");
    // The same store writes again once the lock is gone, so the earlier failure has not left it
    // stuck.
    settings.SetString("token", "new");
    EXPECT_EQ(engine::SqliteSettings(file).GetString("token"), "new");
}

TEST(SqliteSettings, UnreadableFileIsMovedAsideAndANewStoreStarts) {
    struct Case {
        const char* name;
        // Turns a good settings file into an unreadable one.
        std::function<void(const fs::path&)> spoil;
        // When set, a file with the first aside name exists already and must not be overwritten;
        // the next name ends in .1.
        bool asideNameTaken;
    };
    const Case cases[] = {
        {"not SQLite at all",
         [](const fs::path& file) { WriteBytes(file, "coins=120\nlevel=7\n"); }, false},
        {"a table page scribbled over",
         [](const fs::path& file) {
             std::string bytes = ReadBytes(file);
             // The second block of 4096 bytes is replaced, offsets 4096 to 8191. The first keeps
             // its SQLite header, so the file still looks like a database and the damage lies
             // further in. Without the size check, replace could throw on a shorter file.
             ASSERT_GE(bytes.size(), 8192u);
             bytes.replace(4096, 4096, std::string(4096, '\xAB'));
             WriteBytes(file, bytes);
         },
         false},
        {"the usual aside name already taken",
         [](const fs::path& file) { WriteBytes(file, std::string(2048, '\x01')); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.path() / "settings.db";
        {
            // The scope closes the store before the file is spoiled. Closing the last connection
            // also moves the contents of the log into the main file, so the rows really are in the
            // bytes that get damaged.
            engine::SqliteSettings settings(file);
            for (int i = 0; i < 20; ++i) {
                settings.SetString("key" + std::to_string(i), std::string(100, 'v'));
            }
        }
        c.spoil(file);
        // Kept to prove later that the file was moved aside byte for byte.
        const std::string spoiled = ReadBytes(file);
        fs::path aside = folder.path() / "settings.db.unreadable";
        if (c.asideNameTaken) {
            WriteBytes(aside, "an older unreadable file");
            aside = folder.path() / "settings.db.unreadable.1";
        }

        // Has to begin before the store is constructed, as the report is written during opening.
        testing::internal::CaptureStderr();
        {
            engine::SqliteSettings settings(file);
            const std::string report = testing::internal::GetCapturedStderr();
            EXPECT_NE(report.find(file.string()), std::string::npos) << report;
            EXPECT_NE(report.find(aside.string()), std::string::npos) << report;
            // The first line break is the last character, so the report is a single line.
            EXPECT_EQ(report.find('\n'), report.size() - 1) << report;

            EXPECT_FALSE(settings.HasKey("key0"));
            settings.SetInt("fresh", 1);
        }
        EXPECT_EQ(ReadBytes(aside), spoiled);
        EXPECT_EQ(engine::SqliteSettings(file).GetInt("fresh"), 1);
    }
}

// Sets an environment variable for the length of a scope and puts the old state back afterwards; a
// null value removes the variable. The environment belongs to the whole process, and nested uses
// for one name unwind in reverse order.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied, because a later setenv may invalidate the pointer getenv returned.
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    // Empty means the variable did not exist, which differs from an empty value: the destructor
    // then unsets it.
    std::optional<std::string> old_;
};

TEST(SqliteSettings, DefaultPathFollowsTheXdgDataFolder) {
    const ScopedEnv home("HOME", "/home/player");
    {
        const ScopedEnv data("XDG_DATA_HOME", "/data/player");
        EXPECT_EQ(engine::SqliteSettings::DefaultPath(), fs::path("/data/player/gemwick/settings.db"));
    }
    // Unset, empty and relative values must all lead to the folder under HOME. The cast gives the
    // list one element type, which cannot be deduced from nullptr and string literals together.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        const ScopedEnv data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(engine::SqliteSettings::DefaultPath(), fs::path("/home/player/.local/share/gemwick/settings.db"));
    }
    // Without HOME, the account's home folder; never the folder the game was started from.
    const ScopedEnv noData("XDG_DATA_HOME", nullptr);
    // Hides the HOME set at the top; being destroyed first, it restores that value before the
    // outer object restores the original one.
    const ScopedEnv noHome("HOME", nullptr);
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(engine::SqliteSettings::DefaultPath(), fs::path(account->pw_dir) / ".local/share/gemwick/settings.db");
}

}  // namespace
