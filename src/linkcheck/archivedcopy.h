// A web archive's copy of a link that is not fine: how its availability API
// is asked, what its answer may be taken to say, and the words for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace linkfold::linkcheck {

// The availability API asked when the user names no other (--archive-url).
inline constexpr const char* DefaultArchiveUrl = "https://archive.org/wayback/available";

// The most of an archive's answer that is read; a larger one is refused.
inline constexpr std::size_t MostArchiveAnswerBytes = std::size_t{64} * 1024;
// The longest snapshot address taken.
inline constexpr std::size_t MostArchivedUrlBytes = 2048;

struct ArchivedCopy {
    bool Asked = false;  // the archive was asked for this link
    std::string Url;     // the closest copy, or "" when none is known
    std::string At;      // the copy's date, "2020-01-02", or "" when the archive gave none that reads as one
    std::string Note;    // with no copy: why none is known when the archive could not be asked or understood
};

// The API's address with the link's address as its "url" query parameter,
// percent-encoded: every byte but letters, digits and "-._~".
std::string ArchiveQueryUrl(std::string_view api, std::string_view url);

// What an archive's answer, {"archived_snapshots": {"closest": {"available":
// true, "url": "...", "timestamp": "20200102030405"}}}, says. Anything else,
// or a snapshot address that is not PlainArchivedAddress (helperword.h: an
// http or https one of printable ASCII, nothing in it that could end an
// attribute or start markup, at most MostArchivedUrlBytes long), is no
// copy; a timestamp that is not 14 digits of a date gives no date. Never
// throws.
ArchivedCopy ReadArchiveAnswer(std::string_view answer);

// "archived copy: https://... (2020-01-02)", "no archived copy found", or
// "no archived copy found (the archive did not answer: ...)"; "" when the
// archive was not asked.
std::string ArchivedCopyText(const ArchivedCopy& copy);

}  // namespace linkfold::linkcheck
