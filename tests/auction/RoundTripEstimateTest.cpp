#include "auction/RoundTripEstimate.h"

#include <gtest/gtest.h>

using velmoro::RoundTripEstimate;

TEST(RoundTripEstimate, BidRequestsWeighMostAndStallsDoNotCount)
{
    RoundTripEstimate estimate;
    EXPECT_EQ(estimate.RoundTripMs(), 0);
    estimate.Note(100);
    EXPECT_EQ(estimate.RoundTripMs(), 100) << "the first request sets it";
    EXPECT_EQ(estimate.OneWayMs(), 50);

    estimate.Note(300); // one fetch moves it an eighth of the way
    EXPECT_EQ(estimate.RoundTripMs(), 125);
    estimate.Note(325, RoundTripEstimate::BidWeight); // a bid request half the way
    EXPECT_EQ(estimate.RoundTripMs(), 225);

    estimate.Note(RoundTripEstimate::LongestMs + 1, RoundTripEstimate::BidWeight);
    estimate.Note(-5);
    EXPECT_EQ(estimate.RoundTripMs(), 225);

    // A network that got slower is followed within a few bids.
    for (int i = 0; i < 6; ++i)
        estimate.Note(600, RoundTripEstimate::BidWeight);
    EXPECT_NEAR(estimate.RoundTripMs(), 600, 10);
}
