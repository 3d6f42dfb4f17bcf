/*
 * Counts messages by kind and, at the end, writes one line for each kind that went over the limit.
 * Name must be called once for each message, since every call counts, and Summarise after the last
 * one, since it works from the same counts. Summarise leaves the counts as they are, so a second
 * call would write its lines again.
 */
#include "importmessages.h"

#include <ostream>

namespace linkfold::bookmarks {
namespace {

// What stands after "... and N more": the messages of a kind beyond those named.
const char* MoreOf(MessageKind kind, bool one)
{
    // There is no default case, so a compiler that checks switches over enums can point out a kind
    // that has no text here.
    switch (kind) {
    case MessageKind::NoAddress:
        return one ? "link without an address was skipped" : "links without an address were skipped";
    case MessageKind::NotWebAddress:
        return one ? "link whose address is not an http:// or https:// address was skipped"
                   : "links whose addresses are not http:// or https:// addresses were skipped";
    case MessageKind::AddressNotStorable:
        return one ? "link whose address cannot be stored was skipped"
                   : "links whose addresses cannot be stored were skipped";
    case MessageKind::NameNotStorable:
        return one ? "link whose name cannot be stored was skipped" : "links whose names cannot be stored were skipped";
    case MessageKind::NamedAfterAddress:
        return one ? "untitled link was named after its address" : "untitled links were named after their addresses";
    case MessageKind::NameCut: return one ? "name was cut to 50 characters" : "names were cut to 50 characters";
    case MessageKind::AddressCut:
        return one ? "address was cut to 255 characters" : "addresses were cut to 255 characters";
    case MessageKind::FolderLeftOut: return one ? "folder was left out" : "folders were left out";
    case MessageKind::FolderFolded:
        return one ? "folder was folded into the category of a folder above it"
                   : "folders were folded into the categories of folders above them";
    case MessageKind::EmptyFolder:
        return one ? "folder that holds no links made no category" : "folders that hold no links made no category";
    }
    return "";
}

}  // namespace

// The count goes up before the comparison: the tenth message still gives true, the eleventh false.
// Counting goes on after that, because Summarise needs the full number.
bool ImportMessages::Name(MessageKind kind) { return ++counts_[std::size_t(kind)] <= NamedPerKind; }

void ImportMessages::Summarise(std::int64_t linksInUnnamedFoldersLeftOut)
{
    // The index is the enumerator's value, so the lines come in the order of the enum. The array's
    // size is taken from EmptyFolder, which therefore has to stay the last kind.
    for (std::size_t k = 0; k < counts_.size(); ++k) {
        // With 13 messages of a kind this is 3; with ten or fewer it is zero or negative, and the
        // kind gets no line.
        const std::int64_t more = counts_[k] - NamedPerKind;
        if (more <= 0) continue;
        const auto kind = static_cast<MessageKind>(k);
        err_ << "... and " << more << " more " << MoreOf(kind, more == 1);
        if (kind == MessageKind::FolderLeftOut)
            err_ << ", with " << linksInUnnamedFoldersLeftOut
                 << (linksInUnnamedFoldersLeftOut == 1 ? " link" : " links");
        err_ << ".\n";
    }
}

}  // namespace linkfold::bookmarks
