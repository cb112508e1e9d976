/*
 * Tests the database component through Lua: opening, statements, row callbacks, error codes and
 * locks held by another connection. The fixture opens the database shop and fills the table goods
 * with two rows, and the tests compare the text that its script functions return. Statements go
 * through run and row reading through query, which writes each row as its columns in brackets.
 */
#include <chrono>

#include <gmock/gmock.h>

#include "tests/support/FrameworkTest.h"
#include "tests/support/HeldDatabase.h"

namespace Tavrin {
namespace {

class SqliteCompTest : public test::FrameworkTest {
protected:
    SqliteCompTest() {
        StartFramework();
        Run(R"(sql = Tavrin.GetSQLiteComp()
               function run(text) return sql:ExecuteNonQuery{m_dbName = 'shop', m_cmd = text} end
               function query(columns, onRowEnd)
                   local seen = ''
                   local answer = sql:Execute{
                       m_dbName = 'shop', m_cmd = 'select * from goods', m_columnLen = columns,
                       HandleColumnBegin = function(self) seen = seen .. '(' end,
                       HandleColumn = function(self, index, name, value) seen = seen .. index .. name .. '=' .. value .. ';' end,
                       HandleColumnEnd = onRowEnd or function(self) seen = seen .. ')' end}
                   return answer.result, seen
               end
               sql:OpenDB('shop')
               run[[create table goods (id, name); insert into goods values (1, 'rod'), (2, null)]])");
    }
};

TEST_F(SqliteCompTest, RowsReachTheRequestTableUpToTheColumnsThatExist) {
    // One column is asked for, so the name is left out. Asking for nine stops at the two that
    // exist, and a null arrives as the text NULL.
    EXPECT_EQ(Show("query(1)"), "0 (0id=1;)(0id=2;)");
    EXPECT_EQ(Show("query(9)"), "0 (0id=1;1name=rod;)(0id=2;1name=NULL;)");
    EXPECT_EQ(Show("run('delete from goods').msg, query(2)"), "nil 0 ");
}

TEST_F(SqliteCompTest, FailuresAreCodesAndTheDataStays) {
    // 200 is the answer for a database that is already open, and 201 below the one for a database
    // that is not. 14 and 1 are SQLite's own codes for a file that cannot be opened and for a
    // faulty statement.
    EXPECT_EQ(Show("sql:OpenDB('shop'), sql:OpenDB('no/folder'), sql:IsDBOpened('no/folder')"), "200 14 false");
    EXPECT_EQ(Show("run('selec').result, run('selec').msg"), "1 near \"selec\": syntax error");
    EXPECT_EQ(Show("sql:CloseDB('shop'), sql:CloseDB('shop'), run('select 1').result"), "0 201 201");
    EXPECT_TRUE(WritableFolder().Has("sql/shop.db"));
    EXPECT_EQ(Show("sql:OpenDB('shop'), query(1)"), "0 0 (0id=1;)(0id=2;)");
}

TEST_F(SqliteCompTest, ACallbackMayCloseTheDatabaseOrFail) {
    // The function given here replaces the one that adds the closing bracket, so the text has
    // none. Both rows still arrive and the result is 0, although the first callback closes the
    // database and raises an error.
    EXPECT_EQ(Show("query(1, function() sql:CloseAllDB() error('from the callback') end)"), "0 (0id=1;(0id=2;");
    EXPECT_THAT(TakeLuaErrors(), testing::SizeIs(2));
    EXPECT_EQ(Show("sql:IsDBOpened('shop')"), "false");
}

// Programs started at once on one folder write to its databases together: a statement waits while another program
// holds the database's write lock, up to its bound, and fails with the cause past that.
TEST_F(SqliteCompTest, AStatementWaitsForAnotherProgramsLockUpToItsBound) {
    const std::string path = WritableFolder().Path("sql/shop.db");
    const std::string insert = "run[[insert into goods values (3, 'reel')]].result";
    {
        // The lock is held for 200 milliseconds, which is within the statement's bound, so the
        // insert succeeds and prints nothing.
        const test::HeldDatabase other(path, "goods", std::chrono::milliseconds(200));
        testing::internal::CaptureStderr();
        EXPECT_EQ(Show(insert), "0");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    // The row named other comes before 3, because the holder's write was finished before the
    // waiting insert could run.
    const std::string rows = "0 (0id=1;)(0id=2;)(0id=other;)(0id=3;)";
    EXPECT_EQ(Show("query(1)"), rows);

    // No time is given here, so the lock lasts until Release. The insert runs into its bound and
    // returns 5, SQLite's code for a busy database.
    test::HeldDatabase other(path, "goods");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Show(insert), "5");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot run a statement on the database " + path + ": database is locked\n");
    EXPECT_TRUE(other.Release());
    EXPECT_EQ(Show("query(1)"), rows) << "nothing of either is kept";
}

}  // namespace
}  // namespace Tavrin
