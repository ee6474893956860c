// The tests draw, convert and capture: they need a GUI application object.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Headless also when ctest lists the tests.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
