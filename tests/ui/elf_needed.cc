#include "tests/ui/elf_needed.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace ov::test {
namespace {

template <typename T>
bool readAt(const std::string& bytes, std::size_t offset, T& out) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
    return false;
  }
  std::memcpy(&out, bytes.data() + offset, sizeof(T));
  return true;
}

}  // namespace

std::vector<std::string> elfNeeded(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header{};
  if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64) {
    return {};
  }
  std::vector<std::string> needed;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr dynamic{};
    Elf64_Shdr strings{};
    if (!readAt(bytes, header.e_shoff + i * sizeof(Elf64_Shdr), dynamic) ||
        dynamic.sh_type != SHT_DYNAMIC ||
        !readAt(bytes, header.e_shoff + dynamic.sh_link * sizeof(Elf64_Shdr), strings)) {
      continue;
    }
    for (std::size_t at = dynamic.sh_offset;
         at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      if (!readAt(bytes, at, entry) || entry.d_tag == DT_NULL) {
        break;
      }
      const std::size_t name = strings.sh_offset + entry.d_un.d_val;
      if (entry.d_tag == DT_NEEDED && name < bytes.size()) {
        needed.emplace_back(bytes.c_str() + name);
      }
    }
  }
  return needed;
}

}  // namespace ov::test
