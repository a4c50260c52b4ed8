// What every test main does around its Qt application object: the offscreen
// platform, the locales the build makes for the tests (through LOCPATH), and the
// check that the locale the environment names took effect.
#pragma once

// Sets QT_QPA_PLATFORM and LOCPATH when the environment leaves them empty; runs
// before the application object, which reads both.
void prepareTestEnvironment();

// Under a locale the build makes for the tests, a run that silently stayed in the
// C locale would test nothing of what it is run for, so it fails instead: false
// (with the reason on stderr) when LC_ALL names one and it did not take effect.
bool environmentLocaleTookEffect();
