// The in-memory settings and the scripted prompt that the Qt-free tests stand on.
#include <gtest/gtest.h>

#include "platform/CMemorySettings.h"
#include "platform/CScriptedPrompt.h"

namespace quillet {

TEST(MemorySettings, DefaultsUntilWrittenThenValues) {
    CMemorySettings settings;
    EXPECT_FALSE(settings.Exists("Settings", "Sort"));
    EXPECT_EQ(settings.GetInt("Settings", "Sort", 7), 7);
    EXPECT_EQ(settings.GetString("Settings", "LastPath", "none"), "none");
    settings.SetInt("Settings", "Sort", 1);
    settings.SetString("Settings", "LastPath", "/tmp/x/");
    EXPECT_TRUE(settings.Exists("Settings", "Sort"));
    EXPECT_EQ(settings.GetInt("Settings", "Sort", 7), 1);
    EXPECT_EQ(settings.GetString("Settings", "LastPath"), "/tmp/x/");
    EXPECT_FALSE(settings.Exists("Frame", "Sort"));
}

TEST(ScriptedPrompt, AnswersQueueThenDefaultsAndRecords) {
    CScriptedPrompt prompt;
    prompt.QueueAnswer(PromptAnswer::No);
    EXPECT_EQ(prompt.MessageBox("first?", PromptButtons::YesNo), PromptAnswer::No);
    EXPECT_EQ(prompt.MessageBox("second?", PromptButtons::YesNo), PromptAnswer::Yes);
    EXPECT_EQ(prompt.MessageBox("note"), PromptAnswer::Ok);
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"first?", "second?", "note"}));
    EXPECT_EQ(prompt.Messages()[2].strCaption, "Quillet");
}

}  // namespace quillet
