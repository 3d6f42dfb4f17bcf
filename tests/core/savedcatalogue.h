// Catalogues for the save tests: one "generation" fills the tables with
// categories and links whose every name carries its number, and the text of
// a catalogue holds exactly what a save writes, so a load can be compared
// with what was saved.
#pragma once

#include <string>

#include "catalogue/datafiles.h"
#include "catalogue/tables.h"
#include "core/cataloguebuilder.h"

namespace linkfold::test {

inline std::string Tagged(int generation, char kind, int n)
{
    std::string text(1, 'G');
    text += std::to_string(generation);
    text += '-';
    text += kind;
    text += std::to_string(n);
    return text;
}

// Appends `categories` categories and `links` links spread over them.
inline void FillGeneration(int generation, int categories, int links)
{
    for (int c = 1; c <= categories; ++c) AddCategory(generation * 100 + c, Tagged(generation, 'C', c));
    for (int l = 1; l <= links; ++l) {
        std::string url = Tagged(generation, 'u', l);
        url.append(".example/").append(std::string(180, 'p'));
        AddEntry(generation * 100 + 1 + l % categories, Tagged(generation, 'L', l), url);
    }
}

// Every stored field of the categories and live links, in table order.
inline std::string CatalogueText()
{
    std::string text;
    for (int i = 1; i <= CatCount; ++i) {
        text.append("C ").append(std::to_string(CatTable[i].ID)).append(" ");
        text.append(CatTable[i].Name.View()).append("\n");
    }
    for (int i = 1; i <= EntCount; ++i) {
        if (EntTable[i].Deleted) continue;
        text.append("L ").append(std::to_string(EntTable[i].CatID)).append(" ");
        text.append(EntTable[i].Name.View()).append(" ").append(EntTable[i].URL.View()).append("\n");
    }
    return text;
}

// The generation of the catalogue one load gives (both loaders, without the
// lock, as linkfold-cli reads): -1 when it is not one whole generation of
// that shape, for instance the categories of one save with the links of
// another.
inline int LoadedGeneration(int categories, int links)
{
    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    if (CatCount != categories || EntCount != links || CatCount == 0) return -1;
    const std::string loaded = CatalogueText();
    const int generation = (CatTable[1].ID - 1) / 100;
    ResetCatalogue();
    FillGeneration(generation, categories, links);
    return CatalogueText() == loaded ? generation : -1;
}

}  // namespace linkfold::test
