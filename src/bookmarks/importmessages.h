// The import's messages: the first few of each kind named one by one, the
// rest counted and summed up at the end, so that a file of a million odd
// entries gives a screenful of messages, not a million lines, and nothing
// is kept but the counts.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

namespace linkfold::bookmarks {

enum class MessageKind {
    NoAddress,           // a link without an address
    NotWebAddress,       // not an http:// or https:// address
    AddressNotStorable,  // an address the catalogue cannot hold
    NameNotStorable,     // a link's name the catalogue cannot hold
    NamedAfterAddress,   // an untitled link
    NameCut,             // a link's or a folder's name cut to fit
    AddressCut,
    FolderLeftOut,  // a folder that gives no category, with its links
    FolderFolded,   // a folder whose links went to the category of one above it
    EmptyFolder,    // a folder without links, which makes no category
};

class ImportMessages {
public:
    // Messages of one kind named in full before the rest are only counted.
    static constexpr int NamedPerKind = 10;

    explicit ImportMessages(std::ostream& err) : err_(err) {}

    // Counts one message of that kind and says whether it is to be written
    // in full (to Out(), one line).
    bool Name(MessageKind kind);
    std::ostream& Out() { return err_; }

    // One line for each kind with messages beyond those named; links
    // counts the links that went with the folders left out beyond those.
    void Summarise(std::int64_t linksInUnnamedFoldersLeftOut);

private:
    std::ostream& err_;
    std::array<std::int64_t, std::size_t(MessageKind::EmptyFolder) + 1> counts_{};
};

}  // namespace linkfold::bookmarks
