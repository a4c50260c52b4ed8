// A fresh application object per test, so each test creates the about box and
// the help window as start-up does and destroys them as the end of the run does.
#pragma once

#include "common/ModalActions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Random.h"

#include <gtest/gtest.h>
#include <memory>

class RunFixture : public ::testing::Test {
  protected:
    void SetUp() override { StartRun(); }
    void TearDown() override
    {
        EndRun();
        testing_hooks::SetModalFormHandler(nullptr);
        testing_hooks::SetMessageBoxHandler(nullptr);
    }

    // A run starts with the generator in its starting state and no windows.
    void StartRun()
    {
        ResetRandomGenerator();
        m_application = std::make_unique<TApplication>();
        Application = m_application.get();
    }
    void EndRun()
    {
        m_application.reset();
        Application = nullptr;
    }

  private:
    std::unique_ptr<TApplication> m_application;
};
