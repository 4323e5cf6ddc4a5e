#include "auction/RoundTripEstimate.h"

#include <gtest/gtest.h>

using velmoro::RoundTripEstimate;

TEST(RoundTripEstimate, BidRequestsWeighMostAndStallsDoNotCount)
{
    RoundTripEstimate estimate;
    EXPECT_EQ(estimate.roundTripMs(), 0);
    estimate.note(100);
    EXPECT_EQ(estimate.roundTripMs(), 100) << "the first request sets it";
    EXPECT_EQ(estimate.oneWayMs(), 50);

    estimate.note(300); // one fetch moves it an eighth of the way
    EXPECT_EQ(estimate.roundTripMs(), 125);
    estimate.note(325, RoundTripEstimate::BidWeight); // a bid request half the way
    EXPECT_EQ(estimate.roundTripMs(), 225);

    estimate.note(RoundTripEstimate::LongestMs + 1, RoundTripEstimate::BidWeight);
    estimate.note(-5);
    EXPECT_EQ(estimate.roundTripMs(), 225);

    // A network that got slower is followed within a few bids.
    for (int i = 0; i < 6; ++i)
        estimate.note(600, RoundTripEstimate::BidWeight);
    EXPECT_NEAR(estimate.roundTripMs(), 600, 10);
}
