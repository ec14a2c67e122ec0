#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::test {

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }
    [[nodiscard]] QString root() const { return m_dir.path(); }

    QTemporaryDir m_dir;
};

}  // namespace korvina::test
