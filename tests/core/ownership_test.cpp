// Whose hand placed a file, and which folders others may write.
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/ownership.h"
#include "core/testsupport.h"

namespace linkfold::test {
namespace {

using Ownership = InTempDir;

// The link leads to /nowhere, which the test never makes, so the answer has to come from the link
// itself. A missing name counts as nobody else's rather than as a failure.
TEST_F(Ownership, OwnFilesAndLinksAreNobodyElses)
{
    WriteBytes("mine.txt", "x");
    ASSERT_EQ(::symlink("/nowhere", "link"), 0);
    EXPECT_FALSE(OwnedByAnotherUser("mine.txt"));
    EXPECT_FALSE(OwnedByAnotherUser("link"));
    EXPECT_FALSE(OwnedByAnotherUser("missing"));
}

TEST_F(Ownership, AFolderIsSharedByItsWriteBits)
{
    struct Case {
        mode_t Mode;
        bool Shared;
    };
    // 0770 differs from 0700 in the group's bits alone, which is enough to count as shared; 01777
    // shows that the sticky bit does not take that back.
    for (const Case c : {Case{0700, false}, Case{0755, false}, Case{0770, true}, Case{0777, true}, Case{01777, true}}) {
        ASSERT_EQ(::chmod(".", c.Mode), 0);
        EXPECT_EQ(OthersMayWriteIn("."), c.Shared) << std::oct << c.Mode;
    }
    ::chmod(".", 0700);
    EXPECT_FALSE(OthersMayWriteIn("no-such-folder"));
}

// Needs root to give a file away; elsewhere only the own user's files exist.
TEST_F(Ownership, AnotherUsersLinkIsNamedWithItsOwner)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const uid_t other = 65534;  // "nobody" on Debian
    ASSERT_EQ(::symlink("/nowhere", "link"), 0);
    ASSERT_EQ(::lchown("link", other, other), 0);
    const std::optional<OtherUser> owner = OwnedByAnotherUser("link");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->Uid, other);
    EXPECT_EQ(owner->Name, UserName(other));
    ASSERT_EQ(::mkdir("theirs", 0755), 0);
    ASSERT_EQ(::chown("theirs", other, other), 0);
    // Mode 0755 lets only the owner write, yet the answer is true, because that owner is somebody
    // else.
    EXPECT_TRUE(OthersMayWriteIn("theirs"));
}

TEST(UserNames, AUserWithoutANameIsItsNumber)
{
    // The number is above 2147483647, so text made from a signed 32-bit value would come out
    // negative.
    EXPECT_EQ(UserName(4000000000u), "4000000000");
    EXPECT_EQ(UserName(0), "root");
}

}  // namespace
}  // namespace linkfold::test
