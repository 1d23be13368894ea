#pragma once
// Every test program watches the order in which transactions lock rows
// (QorOrdenBloqueos.h): a breach throws from its statement, which some
// callers catch and turn into a refusal, so the breaches of the test that
// just ended (any thread's) also fail that test here. A test that breaks
// the order on purpose takes its breaches itself
// (TQorComprobacionOrdenBloqueos::TomarInfracciones).

#include "QorOrdenBloqueos.h"

#include <gtest/gtest.h>

class TOyenteOrdenBloqueos : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const QString &infraccion : TQorComprobacionOrdenBloqueos::TomarInfracciones())
            ADD_FAILURE() << infraccion.toStdString();
    }
};

// Called by each test program's main, after InitGoogleTest.
inline void VigilarOrdenBloqueos()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TOyenteOrdenBloqueos);
}
