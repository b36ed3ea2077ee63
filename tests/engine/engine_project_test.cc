#include "engine/engine_project.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ov::engine {
namespace {

TEST(EngineProjectTest, FindsTheLibraryAndDataBesideTheProgramsFolder) {
  auto project = EngineProject::forProgram("/opt/orvanta/bin/orvanta");

  EXPECT_EQ(project->applicationLibrary(), "/opt/orvanta/lib/liborvanta_app.so");
  EXPECT_EQ(project->dataDirectory(), "/opt/orvanta/share/orvanta");
}

TEST(EngineProjectTest, CreateStartsFromTheRunningProgram) {
  auto program = std::filesystem::read_symlink("/proc/self/exe");

  auto project = EngineProject::create();

  EXPECT_EQ(project->applicationLibrary(),
            program.parent_path().parent_path() / "lib" / "liborvanta_app.so");
}

TEST(EngineProjectTest, EntryArgumentsAreCopiedInOrder) {
  auto project = EngineProject::forProgram("/x/bin/orvanta");
  const char* arguments[] = {"a", "b", "--flag=1", "", nullptr};

  project->setEntryArguments(arguments);
  EXPECT_EQ(project->entryArguments(), (std::vector<std::string>{"a", "b", "--flag=1", ""}));

  project->setEntryArguments(nullptr);
  EXPECT_TRUE(project->entryArguments().empty());
}

}  // namespace
}  // namespace ov::engine
