#include "gui_app.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace guitest {
namespace {

int g_argc = 1;
char g_arg0[] = "gui_tests";
char* g_argv[] = {g_arg0, nullptr};
QApplication* g_app = nullptr;

class AppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { App(); }
  void TearDown() override {
    delete g_app;
    g_app = nullptr;
  }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

QApplication& App() {
  if (!g_app) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = new QApplication(g_argc, g_argv);
  }
  return *g_app;
}

}  // namespace guitest
