/*
 * Checks how a disc read recovers from failure: a message box asks for the disc, and the answer
 * decides between another try and giving up. Subclasses override readFromDisc() to fail on
 * purpose, while ScriptedBoxes stands in for the user and records each box. The tests then compare
 * bytes, errors and the number of boxes. The box hook is shared by the whole process, so whoever
 * installs one has to put the former one back.
 */
#include "framework/uu/UURecoverableCDFile.h"

#include "platform/kernel/MessageBoxHook.h"

#include "framework/uu/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Answers every box with the next scripted button and remembers what it showed.
class ScriptedBoxes : public MessageBoxHook {
  public:
    explicit ScriptedBoxes(std::vector<int> answers) : answers_(std::move(answers)) {
        // Keeps the hook that was active before, so that the destructor can restore it and later
        // tests do not call a destroyed object.
        previous_ = MessageBoxHook::install(this);
    }
    ~ScriptedBoxes() override { MessageBoxHook::install(previous_); }
    int show(HWND, const char* text, const char* caption, UINT type) override {
        shown.push_back(std::string(caption) + ": " + text);
        lastType = type;
        // The box was recorded just above, so its answer is at size - 1. Once the script runs out
        // the answer is IDCANCEL, which ends a retry loop that asks more often than expected.
        return shown.size() <= answers_.size() ? answers_[shown.size() - 1] : IDCANCEL;
    }
    std::vector<std::string> shown;
    UINT lastType = 0;

  private:
    std::vector<int> answers_;
    MessageBoxHook* previous_;
};

// Fails its k-th read of the disc partway through, as a disc taken out mid-read does.
class FlakyDiscFile : public UURecoverableCDFile {
  public:
    explicit FlakyDiscFile(int failingRead) : failingRead_(failingRead) {}
    int reads = 0;

  protected:
    bool readFromDisc(void* buffer, uint32_t n) override {
        // Counts from 1, and retries count too: with failingRead 3 the third call fails and its
        // retry is the fourth call.
        if (++reads != failingRead_)
            return UUFile::read(buffer, n);
        // For n = 100 this consumes 50 bytes. A retry that did not go back to where the read began
        // would return the bytes from 50 on.
        UUFile::read(buffer, n / 2); // moves the position on
        setError(static_cast<int32_t>(ERROR_GEN_FAILURE));
        return false;
    }

  private:
    int failingRead_;
};

std::string pattern(size_t n) {
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

TEST(UURecoverableCDFile, RetryReturnsExactlyTheFilesBytes) {
    TempFolder temp;
    std::string bytes = pattern(1000);
    temp.write("ZentrPic.MMP", bytes);
    // Ten reads of 100 bytes make up the file, so these fail the first, one in the middle and the
    // last.
    for (int k : {1, 3, 10}) {
        ScriptedBoxes boxes({IDOK});
        FlakyDiscFile file(k);
        ASSERT_TRUE(file.initForReading(temp.path(), "ZentrPic.MMP"));
        std::string read(1000, 0);
        for (size_t at = 0; at < 1000; at += 100)
            ASSERT_TRUE(file.read(&read[at], 100)) << k;
        EXPECT_EQ(read, bytes) << k;
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0], "Missing CD: Reinsert the CD");
        EXPECT_EQ(boxes.lastType, MB_OKCANCEL | MB_ICONSTOP | MB_SYSTEMMODAL);
    }
}

// Puts a new disc's file in place when the box comes up, as a user reinserting the disc.
class ReinsertingBoxes : public ScriptedBoxes {
  public:
    ReinsertingBoxes(const TempFolder& temp, std::string bytes)
        : ScriptedBoxes({IDOK}), temp_(temp), bytes_(std::move(bytes)) {}
    int show(HWND owner, const char* text, const char* caption, UINT type) override {
        temp_.write("new", bytes_);
        // The rename gives the name to a different file, while a handle opened earlier still reads
        // the old one. The new bytes can therefore only come from opening the file again by name.
        std::filesystem::rename(temp_.file("new"), temp_.file("ZentrSnd.MMA"));
        // The new file must be in place before the box is answered, because the retry follows the
        // answer.
        return ScriptedBoxes::show(owner, text, caption, type);
    }

  private:
    // Held by reference, so the folder has to outlive the boxes.
    const TempFolder& temp_;
    std::string bytes_;
};

TEST(UURecoverableCDFile, RetryReadsTheReinsertedDisc) {
    TempFolder temp;
    temp.write("ZentrSnd.MMA", std::string(200, 'o'));
    ReinsertingBoxes boxes(temp, std::string(200, 'n'));
    FlakyDiscFile file(2);
    ASSERT_TRUE(file.initForReading(temp.path(), "ZentrSnd.MMA"));
    std::string first(100, 0), second(100, 0);
    ASSERT_TRUE(file.read(&first[0], 100));
    ASSERT_TRUE(file.read(&second[0], 100));
    EXPECT_EQ(first, std::string(100, 'o'));
    // The retry continues at offset 100 of the new file; the first half, already delivered, stays
    // as it was read.
    EXPECT_EQ(second, std::string(100, 'n'));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(UURecoverableCDFile, CancelLeavesTheError) {
    TempFolder temp;
    temp.write("f", pattern(300));
    // The first failure is answered with a retry, the retry fails too, and the second box is
    // cancelled: two boxes in all.
    ScriptedBoxes boxes({IDOK, IDCANCEL});
    // Fails on every read after the first.
    class AlwaysFailing : public UURecoverableCDFile {
      protected:
        bool readFromDisc(void*, uint32_t) override {
            setError(static_cast<int32_t>(ERROR_GEN_FAILURE));
            return false;
        }
    } file;
    ASSERT_TRUE(file.initForReading(temp.path(), "f"));
    char buffer[10];
    EXPECT_FALSE(file.read(buffer, 10));
    EXPECT_EQ(file.getError(), static_cast<int32_t>(ERROR_GEN_FAILURE));
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// Fails every read, counting reads and pauses.
class DeadDiscFile : public UURecoverableCDFile {
  public:
    int reads = 0;
    int pauses = 0;

  protected:
    bool readFromDisc(void* buffer, uint32_t n) override {
        ++reads;
        // Turns a read that worked into a failure. If the read itself failed, the error already
        // set is left alone.
        if (UUFile::read(buffer, n))
            setError(static_cast<int32_t>(ERROR_GEN_FAILURE));
        return false;
    }
    // Counts in place of waiting, so the test runs through all the tries without delay.
    void waitBeforeRetry() override { ++pauses; }
};

TEST(UURecoverableCDFile, AReadThatKeepsFailingWithTheDiscInPlaceEnds) {
    TempFolder temp;
    temp.write("f", pattern(300));
    // Far more retry answers than boxes expected, so it is the limit on tries that ends the loop
    // and not a cancel.
    ScriptedBoxes boxes(std::vector<int>(100, IDOK));
    DeadDiscFile file;
    ASSERT_TRUE(file.initForReading(temp.path(), "f"));
    char buffer[10];
    EXPECT_FALSE(file.read(buffer, 10));
    EXPECT_EQ(file.getError(), static_cast<int32_t>(ERROR_GEN_FAILURE));
    EXPECT_EQ(file.reads, UU_CD_READ_TRIES);
    // The last failure brings up no box, since no try follows it: a limit of 3 would mean 3 reads,
    // 2 boxes and 2 pauses.
    EXPECT_EQ(boxes.shown.size(), static_cast<size_t>(UU_CD_READ_TRIES - 1));
    EXPECT_EQ(file.pauses, UU_CD_READ_TRIES - 1); // a pause before every new try
}

TEST(UURecoverableCDFile, AMissingDiscIsAskedForUntilTheUserCancels) {
    TempFolder temp;
    temp.write("f", pattern(300));
    // Twice the limit in retries and then a cancel: while the file cannot be found, the limit on
    // tries must not end the asking.
    std::vector<int> answers(2 * UU_CD_READ_TRIES, IDOK);
    answers.push_back(IDCANCEL);
    ScriptedBoxes boxes(answers);
    DeadDiscFile file;
    ASSERT_TRUE(file.initForReading(temp.path(), "f"));
    std::filesystem::remove(temp.file("f")); // the disc is taken out
    char buffer[10];
    EXPECT_FALSE(file.read(buffer, 10));
    EXPECT_EQ(boxes.shown.size(), answers.size());
    // The error is the one from looking for the missing file, not the ERROR_GEN_FAILURE that
    // readFromDisc() sets.
    EXPECT_EQ(file.getError(), static_cast<int32_t>(ERROR_FILE_NOT_FOUND));
}

TEST(UURecoverableCDFile, WithNobodyToAnswerTheRetryBoxCancels) {
    TempFolder temp;
    temp.write("f", pattern(300));
    MessageBoxHook* previous = MessageBoxHook::install(nullptr); // the standard-error box
    DeadDiscFile file;
    ASSERT_TRUE(file.initForReading(temp.path(), "f"));
    testing::internal::CaptureStderr();
    char buffer[10];
    EXPECT_FALSE(file.read(buffer, 10));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Missing CD: Reinsert the CD\n");
    // One read means the unattended box counted as a cancel; a retry answer would have led to a
    // second read.
    EXPECT_EQ(file.reads, 1);
    MessageBoxHook::install(previous);
}

TEST(UURecoverableCDFile, TruncatedFileIsNotRetried) {
    TempFolder temp;
    temp.write("short", pattern(50));
    // Retry answers are ready, so a box shown by mistake would be recorded and not just cancelled.
    ScriptedBoxes boxes({IDOK, IDOK, IDOK});
    UURecoverableCDFile file;
    ASSERT_TRUE(file.initForReading(temp.path(), "short"));
    char buffer[100];
    EXPECT_FALSE(file.read(buffer, 100));
    // Asking 100 bytes of a 50-byte file is a fault of the file that reinserting the disc cannot
    // cure, so it fails without a box.
    EXPECT_EQ(file.getError(), UU_ERROR_SHORT_READ);
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
