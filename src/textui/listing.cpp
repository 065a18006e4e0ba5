// Directory listing pages: reading the directory search page by page into fixed slots,
// changing directories, and the entry texts of the file picker.
#include "textui/listing.h"

#include "platform/dos/runtime_error.h"

namespace dw {
namespace {

constexpr size_t kMaxNameLength = 12;

void StoreEntry(DirEntry& slot, const DosDirEntry& found) {
  slot.Name = found.name.substr(0, kMaxNameLength);
  slot.Size = found.size;
  slot.Stamp = found.stamp;
  slot.Attributes = found.attributes;
}

}  // namespace

bool EnterStartDirectory(DosState& dos, std::string& directory) {
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  // A drive root keeps its backslash ("A:" alone would mean that drive's current directory);
  // any other directory is named without it.
  const bool driveRoot = directory.size() == 3 && directory[1] == ':';
  const std::string target = driveRoot ? directory : directory.substr(0, directory.size() - 1);
  return ChangeDirectory(dos, target) == kDosOk;
}

void ReadPage(const DosState& dos, ListingPage& page, const std::string& directory,
              const std::string& mask, uint8_t attributes, int capacity) {
  page.Count = 0;
  if (page.PageNumber == 1) {
    page.SearchStatus = FindFirst(dos, directory + mask, attributes, page.Search);
  }
  // A later page starts with the entry the previous page's last step found, if there was one.
  if (page.SearchStatus != kDosOk) {
    page.More = false;
    return;
  }
  do {
    // "." is stored but not counted, so the next entry takes its slot.
    DirEntry& slot = page.Slots[page.Count];
    StoreEntry(slot, page.Search.found);
    page.SearchStatus = FindNext(page.Search);
    if (slot.Name != ".") ++page.Count;
  } while (page.Count < capacity && page.SearchStatus == kDosOk);
  // On a full page the entry just found stays in the search as the next page's first.
  page.More = page.SearchStatus == kDosOk;
}

void LoadPage(const DosState& dos, ListingPage& page, int n, const std::string& directory,
              const std::string& mask, uint8_t attributes, int capacity) {
  page.Slots.fill(DirEntry{});
  // The search only runs forward: an earlier page means reading from the start again.
  if (n < page.PageNumber) {
    page.PageNumber = 1;
    for (int k = 1; k < n; ++k) {
      ReadPage(dos, page, directory, mask, attributes, capacity);
      ++page.PageNumber;
    }
  }
  page.PageNumber = static_cast<int16_t>(n);
  ReadPage(dos, page, directory, mask, attributes, capacity);
}

void EnterSubdirectory(DosState& dos, const std::string& name, std::string& directory,
                       std::string& mask) {
  const int error = ChangeDirectory(dos, name);
  if (error != kDosOk) {
    throw RuntimeError(error, directory + name + ": directory cannot be entered");
  }
  std::string current;
  if (!CurrentDirectory(dos, 0, current)) {
    throw RuntimeError(kErrorPathNotFound, directory + name + ": drive does not answer");
  }
  if (current.empty() || current.back() != '\\') current += '\\';
  directory = current;
  // Once the user has moved, every entry is listed, whatever the caller asked for.
  mask = "*.*";
}

std::string ParentPath(const std::string& directory) {
  std::string path = directory;
  do {
    if (!path.empty()) path.pop_back();
  } while (!path.empty() && path.back() != '\\');
  if (!path.empty()) path.pop_back();
  // What is left of a directory just below a root is the drive alone: "C:" becomes "C:\".
  if (path.size() <= 2) path += '\\';
  return path;
}

std::string EntryDetails(const DirEntry& entry) {
  const DosDateTime when = UnpackDateTime(entry.Stamp);
  const std::string year = std::to_string(when.year);
  return std::to_string(entry.Size) + "  " + std::to_string(when.day) + "-" +
         std::to_string(when.month) + "-" + year.substr(year.size() - 2) + "  " +
         std::to_string(when.hour) + ":" + std::to_string(when.minute);
}

std::string PadRight(const std::string& text, int width, char fill) {
  if (width <= 0) return "";
  std::string line = text.substr(0, static_cast<size_t>(width));
  line.resize(static_cast<size_t>(width), fill);
  return line;
}

std::string CentreText(const std::string& text, int width, char fill) {
  if (width <= 0) return "";
  const size_t w = static_cast<size_t>(width);
  if (text.size() > w) return text.substr((text.size() - w) / 2, w);
  std::string line(w, fill);
  line.replace((w - text.size()) / 2, text.size(), text);
  return line;
}

}  // namespace dw
