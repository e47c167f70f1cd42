#pragma once
// A copy of an example project rendered as the IDE renders it, in a test
// installation. (The render's headers are kept out of the tests that use
// the parser: both name an enumerator skEnum.)
#include "../project/ProjectTestFixture.h"

class RenderedExampleTest : public ProjectTest {
protected:
    // Copies the example (a folder of the repository) to Projects/ and renders it.
    void renderCopy(const QString& sourceRelative, const QString& folder);
};
