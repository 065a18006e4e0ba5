// The model behind the file picker: a directory read one screen page at a time through the
// machine's directory search, in the order the search gives, with paging back and forth,
// changing into a listed directory, and the texts the picker shows for an entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos/dos.h"

namespace dw {

inline constexpr int kMaxListingColumns = 6;
inline constexpr int kMaxListingRows = 23;
inline constexpr int kListingSlots = kMaxListingColumns * kMaxListingRows;  // 138

// One listed entry as the directory search gives it. A cleared entry is all zero.
struct DirEntry {
  std::string Name;  // 8.3 name with its dot, at most 12 characters
  int32_t Size = 0;
  uint32_t Stamp = 0;  // packed DOS date (high word) and time (low word)
  uint8_t Attributes = 0;
};

// Only the directory bit decides; read-only, hidden and the rest are not looked at.
inline bool IsDirectory(const DirEntry& entry) {
  return (entry.Attributes & kAttrDirectory) != 0;
}

// The page on screen, and the running directory search that the next page continues.
struct ListingPage {
  uint8_t Cursor = 1;  // 1-based selected entry, 1..Count (1 on an empty page)
  uint8_t Count = 0;
  int16_t PageNumber = 1;
  // Entry i (1-based) is Slots[i - 1]; its place on screen is EntryColumn / EntryRow. Room
  // for the largest layout, so that browsing never needs more.
  std::array<DirEntry, kListingSlots> Slots;
  bool More = false;  // the search holds at least one entry beyond this page
  // Between two pages the search holds the entry it found last, not yet on a page.
  DirectorySearch Search;
  int SearchStatus = kDosNoMoreFiles;  // result of the search's last step
};

// The place of entry i (1-based) on a page of the given number of columns: entries fill a row
// from left to right, then the next row.
inline int EntryColumn(int i, int columns) {
  return (i - 1) % columns + 1;
}
inline int EntryRow(int i, int columns) {
  return (i + columns - 1) / columns;
}

// Makes directory end with a backslash (in any case) and the current directory; true when the
// change worked.
bool EnterStartDirectory(DosState& dos, std::string& directory);
// Fills the page from the directory search: page 1 starts a new search for directory + mask,
// a later page goes on where the previous one stopped. "." is never counted.
void ReadPage(const DosState& dos, ListingPage& page, const std::string& directory,
              const std::string& mask, uint8_t attributes, int capacity);
// Clears every slot and makes the page hold page n. Going back reads the directory again from
// its start, passing over the pages before n.
void LoadPage(const DosState& dos, ListingPage& page, int n, const std::string& directory,
              const std::string& mask, uint8_t attributes, int capacity);
// Changes into a listed directory (relative to the current one; ".." goes up). directory
// becomes the full path of the new current directory with a final backslash and the mask
// "*.*". A change that fails ends the program: throws RuntimeError.
void EnterSubdirectory(DosState& dos, const std::string& name, std::string& directory,
                       std::string& mask);

// The directory above one that ends with a backslash: C:\PICS\NEW\ gives C:\PICS, and
// C:\PICS\ gives the root C:\ again.
std::string ParentPath(const std::string& directory);
// "size  day-month-yy  hour:minute", every number without leading zeros but the year's two.
std::string EntryDetails(const DirEntry& entry);
// Exactly width characters: the start of text, then fill.
std::string PadRight(const std::string& text, int width, char fill);
// Exactly width characters: text in the middle of a line of fill (an odd surplus of fill goes
// on the right), or the middle of a text that is too long (cut one more on the right).
std::string CentreText(const std::string& text, int width, char fill);

}  // namespace dw
