// The folders that travel with the program are found beside the executable
// (build tree) and under share/tarvolin (installed), and the compiled-in
// pictures that the window and toolbar name are all present.
#include "app/TResources.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(BundleFolders, FoundInTheBuildTreeAndAfterInstallation)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir base(root.path());
    ASSERT_TRUE(base.mkpath("build/Calculation"));
    ASSERT_TRUE(base.mkpath("prefix/bin"));
    ASSERT_TRUE(base.mkpath("prefix/share/tarvolin/Documentation"));

    EXPECT_EQ(locateBundleFolder(base.filePath("build"), "Calculation"),
              QDir(base.filePath("build/Calculation")).canonicalPath());
    EXPECT_EQ(locateBundleFolder(base.filePath("prefix/bin"), "Documentation"),
              QDir(base.filePath("prefix/share/tarvolin/Documentation")).canonicalPath());
    EXPECT_TRUE(locateBundleFolder(base.filePath("prefix/bin"), "Calculation").isEmpty());
}

TEST(BundleFolders, TheTestBuildHasBothFolders)
{
    // The test executables sit beside the editor in the build tree.
    for (const char* name : {"Calculation", "Documentation"})
        EXPECT_FALSE(bundleFolder(name).isEmpty()) << name;
}

TEST(CompiledPictures, EveryNamedPictureLoads)
{
    initTarvolinResources();
    const char* pictures[] = {
        ":images/Tarvolin.png",    ":/images/fractionIcon.png",   ":/images/queryIcon.png",
        ":/images/unlockIcon.png", ":/images/transitionIcon.png", ":/images/labelIcon.png",
    };
    for (const char* picture : pictures)
        EXPECT_FALSE(QPixmap(picture).isNull()) << picture;
}
