// DOS names of host folder entries: host names that are valid 8.3 names show in upper case,
// every other name gets a numbered alias (MY_BIG~1.RLE). Shared by the drive services and the
// directory search; not part of the program's view of the machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dw {

// One entry of a host folder and the name the machine shows for it.
struct FolderName {
  std::string host;
  std::string dos;  // upper case 8.3 name or alias
};

// ASCII letters upper-cased; every other byte as it is.
std::string UpperAscii(std::string_view text);
// A base of 1..8 and an optional dot with 1..3 characters, all of them letters, digits or
// ! # $ % & ' ( ) - @ ^ _ ` { } ~. Either case.
bool IsDosName(std::string_view name);

// The DOS names of a folder's host names (without "." and ".."), in byte order of the host
// names. A name that cannot get an alias (millions sharing one prefix) is left out.
std::vector<FolderName> DosNamesOf(std::vector<std::string> hostNames);
// Reads a host folder and names its entries; false when the folder cannot be read.
bool ReadFolderNames(const std::string& hostFolder, std::vector<FolderName>& names);
// The entry a DOS name component stands for, case-insensitively; nullptr when there is none.
const FolderName* FindDosName(const std::vector<FolderName>& names, std::string_view component);
// The host name a new entry of this DOS name gets beside names (see HostNameForNewFile).
std::string NewHostName(const std::vector<FolderName>& names, const std::string& dosName);

}  // namespace dw
