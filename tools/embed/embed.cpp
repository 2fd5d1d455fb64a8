// Build-time tool: writes a C++ source that holds files as byte arrays.
//   embed OUTPUT.cpp [--namespace=NS] NAME=FILE...
// gives NS::Find("NAME") over the named files; NS is daxo::embedded unless named, and
// each library that builds files in names its own, so that one program can hold both.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: embed OUTPUT.cpp [--namespace=NS] NAME=FILE...\n");
    return 2;
  }
  const std::string kNamespaceOption = "--namespace=";
  std::string space = "daxo::embedded";
  int first = 2;
  if (argc > 2 && std::string(argv[2]).starts_with(kNamespaceOption)) space = argv[first++] + kNamespaceOption.size();
  std::string out =
      "// Generated at build time; do not edit.\n#include <cstddef>\n#include <cstdint>\n"
      "#include <string_view>\n\nnamespace " +
      space + " {\nnamespace {\n";
  std::string table;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "embed: expected NAME=FILE, got %s\n", argv[i]);
      return 2;
    }
    const std::string name = arg.substr(0, eq), path = arg.substr(eq + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "embed: cannot read %s\n", path.c_str());
      return 1;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out += "const uint8_t k" + std::to_string(i) + "[] = {";
    for (size_t j = 0; j < bytes.size(); ++j) {
      if (j % 24 == 0) out += "\n";
      out += std::to_string(bytes[j]) + ",";
    }
    out += "};\n";
    table += "  if (name == \"" + name + "\") { *size = sizeof(k" + std::to_string(i) + "); return k" +
             std::to_string(i) + "; }\n";
  }
  out += "}  // namespace\n\nconst uint8_t* Find(std::string_view name, size_t* size) {\n" + table +
         "  *size = 0;\n  return nullptr;\n}\n\n}  // namespace " + space + "\n";
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out;
  return file ? 0 : 1;
}
