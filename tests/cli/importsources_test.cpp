// Where import-bookmarks reads a file from, and in which encodings: a FIFO,
// standard input ("-"), and UTF-16 marked by its byte order mark.
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "catalogue/datafiles.h"
#include "catalogue/utf8.h"
#include "clitest.h"
#include "program.h"

namespace linkfold {
namespace {

using namespace test;

const std::string Items = Folder("Piped", Link("http://piped.example/a", "Caf\xC3\xA9") +
                                              Link("https://piped.example/b", "\xE2\x82\xAC uro"));
const std::string Listed =
    "Piped\n  Caf\xC3\xA9 - http://piped.example/a\n  \xE2\x82\xAC uro - https://piped.example/b\n";

// Writes bytes to fd in two pieces and closes it.
void WriteAndClose(int fd, const std::string& bytes)
{
    const std::size_t half = bytes.size() / 2;
    for (const std::string_view piece :
         {std::string_view(bytes).substr(0, half), std::string_view(bytes).substr(half)}) {
        std::size_t done = 0;
        while (done < piece.size()) {
            const ssize_t wrote = ::write(fd, piece.data() + done, piece.size() - done);
            ASSERT_GT(wrote, 0);
            done += static_cast<std::size_t>(wrote);
        }
    }
    ::close(fd);
}

TEST_F(CliTest, ImportReadsAFifo)
{
    ASSERT_EQ(::mkfifo("bookmarks.fifo", 0600), 0);
    // The writer comes once the import has the FIFO open to read.
    std::thread writer([] {
        const int fd = ::open("bookmarks.fifo", O_WRONLY);
        ASSERT_GE(fd, 0);
        WriteAndClose(fd, BookmarksAround(Items));
    });
    const CliResult result = RunCli({"import-bookmarks", "bookmarks.fifo"});
    writer.join();
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "Added 2 links to 1 category (1 of them new).\n");
    EXPECT_EQ(RunCli({"list"}).Out, Listed);
}

TEST_F(CliTest, ImportReadsStandardInputForADash)
{
    std::filesystem::create_directory("data");
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);  // the program keeps only its own end
    Program program({"--dir", "data", "import-bookmarks", "-"}, "stdin", pipe[0]);
    ::close(pipe[0]);
    WriteAndClose(pipe[1], BookmarksAround(Items));
    const CliResult result = program.Finish(Clock::now() + std::chrono::minutes(1));
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "Added 2 links to 1 category (1 of them new).\n");
    EXPECT_EQ(result.Out, "");
    EXPECT_FALSE(std::filesystem::exists("data/-"));
    EXPECT_EQ(RunCli({"--dir", "data", "list"}).Out, Listed);

    // What is no bookmarks file is named as standard input.
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);  // the program keeps only its own end
    Program refused({"--dir", "data", "import-bookmarks", "-"}, "refused", pipe[0]);
    ::close(pipe[0]);
    WriteAndClose(pipe[1], "Just some notes.\n");
    const CliResult notes = refused.Finish(Clock::now() + std::chrono::minutes(1));
    EXPECT_EQ(notes.Status, 2);
    EXPECT_EQ(LinesWith(notes.Err, "linkfold-cli: standard input is not a bookmarks file"), 1) << notes.Err;
}

// UTF-8 text as UTF-16 in the byte order given, its byte order mark first.
std::string Utf16(const std::string& utf8, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Character c = ReadUtf8Character(utf8, i);
        i += c.Length;
        std::vector<char16_t> units;
        if (c.CodePoint < 0x10000) {
            units.push_back(char16_t(c.CodePoint));
        } else {
            units.push_back(char16_t(0xD800 + ((c.CodePoint - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((c.CodePoint - 0x10000) & 0x3FF)));
        }
        for (const char16_t unit : units) {
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            out += bigEndian ? std::string{high, low} : std::string{low, high};
        }
    }
    return out;
}

TEST_F(CliTest, ImportReadsUtf16MarkedByItsByteOrderMark)
{
    // The file declares UTF-16 too, as browsers that write it do; the mark
    // alone settles it.
    const std::string text = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                             "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-16\">\n"
                             "<DL><p>\n" +
                             Items + "</DL><p>\n";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::filesystem::remove(CategoryFile);
        std::filesystem::remove(EntryFile);
        WriteBytes("utf16.html", Utf16(text, bigEndian));
        const CliResult result = RunCli({"import-bookmarks", "utf16.html"});
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(RunCli({"list"}).Out, Listed);
    }
    // A character cut off at the end is no UTF-16 text.
    WriteBytes("cut.html", Utf16(text, false) + "A");
    const CliResult cut = RunCli({"import-bookmarks", "cut.html"});
    EXPECT_EQ(cut.Status, 2);
    EXPECT_EQ(
        LinesWith(cut.Err, "linkfold-cli: Cannot read cut.html as the UTF-16LE text its byte order mark says it is"), 1)
        << cut.Err;
}

}  // namespace
}  // namespace linkfold
