#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookmarks/bookmarkimport.h"

namespace linkfold::bookmarks {
namespace {

std::string Repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::string File(const std::string& items)
{
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n" + items + "</DL>\n";
}

// The titles of the folders the survey keeps, each with its parent's title.
std::vector<std::string> Kept(const ImportSurvey& survey)
{
    std::vector<std::string> kept;
    for (std::size_t f = 0; f < survey.Folders.size(); ++f) {
        const SurveyedFolder& folder = survey.Folders[f];
        std::string line(survey.Title(SurveyPosition(f)));
        if (folder.Parent != NoFolder) line += " in " + std::string(survey.Title(folder.Parent));
        if (folder.OwnWebLinks) line += " (web links)";
        kept.push_back(line);
    }
    return kept;
}

// The survey keeps what the import needs of the folders, and forgets a
// folder that ends without a link in it, with everything inside it: however
// many empty folders a file has, they cost nothing once they are closed.
TEST(ImportSurvey, KeepsTheFoldersThatHoldLinksAndForgetsTheRest)
{
    struct Case {
        const char* what;
        std::string items;
        std::vector<std::string> kept;
    };
    const std::string emptyTrees = Repeated("<DT><H3>E</H3><DL><p><DT><H3>Inner</H3><DL><p></DL><p></DL><p>\n", 50000);
    const Case cases[] = {
        {"only empty folders", emptyTrees + "<DT><H3>No list</H3>\n", {}},
        {"empty folders between others",
         emptyTrees + "<DT><H3>A</H3><DL><p>" + emptyTrees + "<DT><A HREF=\"http://a.example\">a</A></DL><p>" +
             "<DT><H3>Heading alone</H3><DT><H3>B</H3><DL><p><DT><H3>C</H3><DL><p><DT><A HREF=\"ftp://c\">c</A>"
             "</DL><p>" +
             emptyTrees + "</DL><p>",
         {"A (web links)", "B", "C in B"}},
        {"a link in a list of no heading belongs to the folder around it",
         "<DT><H3>Outer</H3><DL><p><DL><p><DT><A HREF=\"https://x.example\">x</A></DL><p></DL><p>",
         {"Outer (web links)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PreparedImport prepared = PreparedImport::FromBytes(File(c.items), "survey.html");
        EXPECT_EQ(Kept(prepared.Survey()), c.kept);
    }
}

}  // namespace
}  // namespace linkfold::bookmarks
