// The recovery target's world, shared with its seeds: the data files a run
// started from (two categories of one ID and a link whose category is gone,
// as only data files hold them), and the body of a record, the part between
// the file's header and its checksum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/recordbytes.h"

namespace linkfold::fuzz {

inline std::string RecoveryCategoryFile()
{
    return test::CategoryBytes(7, "News") + test::CategoryBytes(3, "Art") + test::CategoryBytes(3, "Art too");
}

inline std::string RecoveryEntryFile()
{
    return test::EntryBytes(3, "museum", "museum.example") + test::EntryBytes(9, "orphan", "orphan.example");
}

// The fingerprint (not judged by the target), the changes, the highest ID
// handed out, the numbers of records, and the records.
inline std::string RecoveryBody(std::int32_t changes, std::int32_t lastCatID,
                                const std::vector<std::string>& categories, const std::vector<std::string>& entries)
{
    std::string body(8, '\0');
    test::PutInt32(body, changes);
    test::PutInt32(body, lastCatID);
    test::PutInt32(body, static_cast<std::int32_t>(categories.size()));
    test::PutInt32(body, static_cast<std::int32_t>(entries.size()));
    for (const std::string& record : categories) body += record;
    for (const std::string& record : entries) body += record;
    return body;
}

}  // namespace linkfold::fuzz
