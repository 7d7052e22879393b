// Models on a PostgreSQL server: URIs, many models in one database, concurrent
// users, lost connections, stored order and damage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pg_test.h"
#include "support/row_values.h"
#include "support/store_checks.h"
#include "zmflib.h"
#include "zmflib/pg_uri.h"

using tessmeta::test::ExpectObjects;
using tessmeta::test::NewModelUri;
using tessmeta::test::OpenError;
using tessmeta::test::OpenOk;
using tessmeta::test::SaveObjects;
using tessmeta::test::ServerSql;
using tessmeta::test::TestServer;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::unique_ptr<CZmfFile> CreateOk(const std::string& uri) {
    std::string error;
    auto file = CZmfFile::Create(uri, 530, &error);
    EXPECT_TRUE(file) << error;
    return file;
}

// The schema that holds a model's tables.
std::string SchemaOf(const std::string& uri) {
    zmf::SPgLocation where;
    std::string error;
    zmf::ParsePgLocation(uri, where, error);
    return ServerSql("SELECT schema_name FROM zmf.models WHERE name = '" + where.model + "'");
}

TEST(PgUri, SplitsConnectionAndModelAndHidesPasswords) {
    struct Case {
        const char* uri;
        const char* conninfo;  // null: refused
        const char* model;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://u:secret@db.example:5433/shop/orders",
         "postgresql://u:secret@db.example:5433/shop", "orders",
         "postgresql://u:***@db.example:5433/shop/orders"},
        {"postgres:///shop/a%2Fb?host=/run/pg&password=hush1",
         "postgres:///shop?host=/run/pg&password=hush1", "a/b",
         "postgres:///shop/a%2Fb?host=/run/pg&password=***"},
        {"postgresql://h//m", "postgresql://h/", "m", "postgresql://h//m"},
        {"postgresql://h/db", nullptr, "", ""},         // no model
        {"postgresql://h/db/", nullptr, "", ""},        // empty model
        {"postgresql://h/a/b/c", nullptr, "", ""},      // three segments
        {"postgresql://h/db/bad%zz", nullptr, "", ""},  // malformed escape
        {"postgresql://h", nullptr, "", ""},
        {"model.zmf", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        zmf::SPgLocation where;
        std::string error;
        const bool ok = zmf::ParsePgLocation(c.uri, where, error);
        ASSERT_EQ(ok, c.conninfo != nullptr) << c.uri << ": " << error;
        if (!ok) continue;
        EXPECT_EQ(where.conninfo, c.conninfo);
        EXPECT_EQ(where.model, c.model);
        EXPECT_EQ(where.shown, c.shown);
        EXPECT_EQ(zmf::ShownLocation(c.uri), c.shown);
    }
    // A malformed URI is shown without its user information or parameters.
    EXPECT_EQ(zmf::ShownLocation("postgresql://u:pw@h/db?password=x"), "postgresql://***@h/db?...");
    EXPECT_EQ(zmf::ShownLocation("a/b.zmf"), "a/b.zmf");
    EXPECT_EQ(zmf::Scrub("no p%40ss here, p@ss there", {"p%40ss", "p@ss", "ab"}),
              "no *** here, *** there");
}

TEST(PgFile, ErrorsNameTheModelAndNeverThePassword) {
    const std::string uri = NewModelUri("errors");
    auto file = CreateOk(uri);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetPath(), uri);  // the URI has no password to hide

    std::string error;
    EXPECT_FALSE(CZmfFile::Create(uri, 530, &error));
    EXPECT_TRUE(Contains(error, uri + ": cannot create: model \"")) << error;
    EXPECT_TRUE(Contains(error, "already exists")) << error;

    const std::string missing = TestServer().Uri("no_such_model");
    EXPECT_EQ(OpenError(missing), missing + ": cannot open: no model named \"no_such_model\"");

    // No server there: the message shows the URI with the password hidden.
    error = OpenError("postgresql://someone:TopSecret1@/postgres/m?host=/nonexistent");
    EXPECT_TRUE(
        Contains(error, "postgresql://someone:***@/postgres/m?host=/nonexistent: cannot connect"))
        << error;
    EXPECT_TRUE(Contains(OpenError("postgresql://x/only_db"), "names no model"));
}

TEST(PgFile, TheSecondOfTwoSavesIsRefusedAndNothingIsMixed) {
    const std::string uri = NewModelUri("concurrent");
    CreateOk(uri);
    auto first = OpenOk(uri);
    auto second = OpenOk(uri);
    ASSERT_TRUE(first && second);
    SaveObjects(*first, 10, 1);

    // The second user's model is stale: its save, its reads and its write-through
    // changes are refused, naming the model.
    EXPECT_EQ(second->GetEmptyTable("UniqueObject"), nullptr);
    EXPECT_TRUE(Contains(second->GetLastError(), "cannot save: model \""))
        << second->GetLastError();
    EXPECT_TRUE(Contains(second->GetLastError(), "changed since it was opened"));
    EXPECT_EQ(second->GetTable("UniqueObject")->GetCount(), 0u);
    EXPECT_TRUE(Contains(second->GetLastError(), "cannot read table \"UniqueObject\""));
    CObjectModificationBase change(1);
    EXPECT_EQ(second->GetTable("ObjectModification")->Insert(&change), 0);
    EXPECT_TRUE(Contains(second->GetLastError(), "changed since it was opened"));
    second->GetIdentityMgr()->AllocKeyValue(3);
    EXPECT_FALSE(second->Commit());

    // The first user goes on saving; a reopened second sees the first's rows.
    SaveObjects(*first, 12, 2);
    second = OpenOk(uri);
    SaveObjects(*second, 4, 3);
    ExpectObjects(uri, 4, 3);
}

TEST(PgFile, ALostConnectionDuringASaveLeavesThePreviousModel) {
    const std::string app = "lost_" + tessmeta::test::UniqueModelName("conn");
    const std::string uri = NewModelUri("lost", "application_name=" + app);
    auto file = CreateOk(uri);
    SaveObjects(*file, 20, 0);

    CTableBase* t = file->GetEmptyTable("UniqueObject");
    for (ULONG k = 1; k <= 100; ++k) {
        CUniqueObjectBase row(k);
        t->Insert(&row);
    }
    ServerSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" +
              app + "'");
    for (ULONG k = 101; k <= 200; ++k) {
        CUniqueObjectBase row(k);
        t->Insert(&row);
    }
    EXPECT_FALSE(file->Commit());
    EXPECT_TRUE(Contains(file->GetLastError(), "connection to the server was lost during the save"))
        << file->GetLastError();
    EXPECT_TRUE(Contains(file->GetLastError(), "the previous model is intact"));
    ExpectObjects(uri, 20, 0);

    // The same file reconnects: its next save goes through.
    file->ClearError();
    SaveObjects(*file, 8, 5);
    ExpectObjects(uri, 8, 5);
}

TEST(PgFile, LargeInterleavedSavesStreamAndReadBackInOrder) {
    const std::string uri = NewModelUri("large");
    auto file = CreateOk(uri);
    // Two tables filled in turns, each well past one piece of sent rows.
    CTableBase* strings = file->GetEmptyTable("LargeString");
    CTableBase* objects = file->GetEmptyTable("UniqueObject");
    constexpr ULONG kRows = 6000;
    for (ULONG k = 1; k <= kRows; ++k) {
        CLargeStringBase text(k);
        text.Text = CString(static_cast<char>('a' + k % 26), 200 + static_cast<int>(k % 300));
        ASSERT_EQ(strings->Insert(&text), 1);
        CUniqueObjectBase row(k);
        row.Model_ID = k;
        row.Modification_Date = COleDateTime(40000.5 + k);
        ASSERT_EQ(objects->Insert(&row), 1);
    }
    ASSERT_TRUE(file->Commit()) << file->GetLastError();

    auto reopened = OpenOk(uri);
    // Nested reads: a second iterator and a lookup while the first one streams.
    CLargeStringIterator outer(reopened->GetTable("LargeString"));
    CLargeStringBase text;
    ULONG n = 0;
    while (outer.GetNext(&text)) {
        ++n;
        ASSERT_EQ(text.String_ID, n);
        ASSERT_EQ(text.Text.GetLength(), 200 + static_cast<int>(n % 300));
        if (n == 10) {
            CUniqueObjectIterator inner(reopened->GetTable("UniqueObject"));
            CUniqueObjectBase row;
            ULONG m = 0;
            while (inner.GetNext(&row))
                ASSERT_EQ(row.Model_ID, ++m);
            EXPECT_EQ(m, kRows);
            CUniqueObjectBase probe(kRows);
            ASSERT_EQ(reopened->GetTable("UniqueObject")->Get(&probe), 1);
            EXPECT_EQ(COleDateTime(probe.Modification_Date).m_dt, 40000.5 + kRows);
        }
        if (n == 20) {
            // An iterator dropped half-way gives the connection back.
            CUniqueObjectIterator dropped(reopened->GetTable("UniqueObject"));
            CUniqueObjectBase row;
            dropped.GetNext(&row);
        }
    }
    EXPECT_EQ(n, kRows);
    EXPECT_FALSE(reopened->HasError()) << reopened->GetLastError();
}

TEST(PgFile, DamageIsReportedNeverFollowed) {
    const std::string uri = NewModelUri("damage");
    {
        auto file = CreateOk(uri);
        SaveObjects(*file, 3, 0);
    }
    const std::string schema = SchemaOf(uri);
    ServerSql("ALTER TABLE " + schema + ".\"Proc\" DROP COLUMN \"Owner\"");
    EXPECT_TRUE(
        Contains(OpenError(uri), uri + ": cannot open: damaged: table \"Proc\" has no column"));
    ServerSql("DROP TABLE " + schema + ".\"Proc\"");
    {
        auto file = OpenOk(uri);
        EXPECT_TRUE(file->Verify()) << file->GetLastError();
    }
    ServerSql("DROP SCHEMA " + schema + " CASCADE");
    EXPECT_TRUE(Contains(OpenError(uri), "are missing"));
}

}  // namespace
