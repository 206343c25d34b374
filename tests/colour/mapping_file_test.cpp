#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/mapping_file.h"

using namespace orvi;

namespace {

struct MappingCase {
    const char *name;
    std::string text;
    std::vector<std::string> names;
    MappingLine last;
};

TEST(MappingFileReader, LinesUpToTheFirstOfAnotherForm)
{
    const MappingCase cases[] = {
        {"plain lines", "1,a.edr\n2,b.edr\n", {"a.edr", "b.edr"}, MappingLine::End},
        {"carriage returns", "1,a.edr\r\n2,b.edr\r\n", {"a.edr", "b.edr"}, MappingLine::End},
        {"no final line feed", "7,a.edr", {"a.edr"}, MappingLine::End},
        {"blanks kept in the name", "1, a b.edr \n", {" a b.edr "}, MappingLine::End},
        {"blank lines and indentation",
         "\n\n   3,x\n\t-4,y\n+5,z\n",
         {"x", "y", "z"},
         MappingLine::End},
        {"no integer", "1,a\nname.edr\n2,b\n", {"a"}, MappingLine::End},
        {"blank before the comma", "1,a\n2 ,b\n", {"a"}, MappingLine::End},
        {"no comma", "1,a\n2\n3,c\n", {"a"}, MappingLine::End},
        {"empty name", "1,a\n2,\n3,c\n", {"a"}, MappingLine::End},
        {"sign without digits", "-,a\n", {}, MappingLine::End},
        {"name too long",
         "1,abc\n2," + std::string(20, 'n') + "\n3,c\n",
         {"abc"},
         MappingLine::TooLong},
        {"name just fitting",
         "1," + std::string(15, 'n') + "\n",
         {std::string(15, 'n')},
         MappingLine::End},
    };
    for (const MappingCase &c : cases) {
        MappingFileReader reader(c.text);
        std::vector<std::string> names;
        char name[16];
        MappingLine line;
        while ((line = reader.Next(name, sizeof name)) == MappingLine::Name) {
            names.push_back(name);
        }
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(line, c.last) << c.name;
    }
}

} // namespace
