// Golden screenshots for the Qt-based programs' tests: a shot is compared
// with <folder>/<name>.png; with ZV_UPDATE_GOLDEN set it is written there
// instead. The picture and layout must match; texts may differ a little
// where another version of a font draws them.
#pragma once

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

inline void expectLooksLikeGolden(const QImage& shot, const std::string& folder,
                                  const std::string& name) {
    std::string path = folder + "/" + name + ".png";
    if (std::getenv("ZV_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(shot.save(QString::fromStdString(path)));
        return;
    }
    QImage golden(QString::fromStdString(path));
    ASSERT_FALSE(golden.isNull()) << path << " is missing; ZV_UPDATE_GOLDEN=1 writes it";
    QImage actual = shot.convertToFormat(QImage::Format_RGB32);
    golden = golden.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(actual.size(), golden.size());
    long differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            QRgb a = actual.pixel(x, y), b = golden.pixel(x, y);
            int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            differing += difference > 48;
        }
    EXPECT_LE(differing, long(actual.width()) * actual.height() / 200) << "pixels unlike " << path;
}
