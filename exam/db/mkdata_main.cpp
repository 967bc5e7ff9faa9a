// Build helper: makes <bin>/Data.KVO from the schema. Runs on every build and
// is quick when the file is current. An empty file made from an older schema
// is replaced. A file that holds rows is the operator's data and is never
// touched: the build only says that it was made from another schema.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

static std::int32_t schemaStamp(const std::string &text)
{
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return std::int32_t(h & 0x7fffffff);
}

static long long scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    long long v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvo-mkdata SCHEMA.sql OUT.KVO\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string schema = ss.str();
    if (schema.empty()) {
        std::fprintf(stderr, "kvo-mkdata: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::int32_t stamp = schemaStamp(schema);
    const fs::path out = argv[2];

    bool keepOld = false;
    if (fs::exists(out)) {
        sqlite3 *db = nullptr;
        long long id = -1, rows = -1;
        if (sqlite3_open_v2(out.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            id = scalar(db, "PRAGMA application_id");
            rows = scalar(db, "SELECT (SELECT count(*) FROM Reg) + (SELECT count(*) FROM Mark)"
                              " + (SELECT count(*) FROM Cent) + (SELECT count(*) FROM Room)"
                              " + (SELECT count(*) FROM [Date]) + (SELECT count(*) FROM [Sect])");
        }
        sqlite3_close(db);
        if (id == stamp)
            return 0;
        if (rows > 0) {
            std::printf("kvo-mkdata: %s holds data and was made from another schema; it is left as it is"
                        " (remove it for a fresh database)\n",
                        out.string().c_str());
            return 0;
        }
        // Not readable as our database at all: put it aside rather than lose it.
        keepOld = rows < 0;
    }

    const fs::path tmp = out.string() + ".new";
    fs::remove(tmp);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(tmp.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "kvo-mkdata: cannot create %s\n", tmp.string().c_str());
        return 1;
    }
    const std::string sql = "BEGIN;\n" + schema + "\nPRAGMA application_id = " + std::to_string(stamp) + ";\nCOMMIT;";
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "kvo-mkdata: %s: %s\n", argv[1], err ? err : "?");
        sqlite3_free(err);
        sqlite3_close(db);
        fs::remove(tmp);
        return 1;
    }
    sqlite3_close(db);

    if (keepOld) {
        int n = 1;
        fs::path old;
        do
            old = out.string() + ".old-" + std::to_string(n++);
        while (fs::exists(old));
        fs::rename(out, old);
        std::printf("kvo-mkdata: %s was not a database of this kind; it is kept as %s\n", out.string().c_str(),
                    old.string().c_str());
    }
    fs::rename(tmp, out);
    return 0;
}
