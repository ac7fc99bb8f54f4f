/*
 * Checks the two-way lookup between instrument keys and numeric ids. Matching is exact and
 * case-sensitive, unknown keys give -1, and ids outside the table fall back to the key "synth".
 */
#include "instruments/InstrumentTable.h"

#include <gtest/gtest.h>

TEST (InstrumentTable, KeysToIdsAndBack)
{
    EXPECT_EQ (findInstrumentId ("synth"), 0);
    EXPECT_EQ (findInstrumentId ("piano"), 4);
    EXPECT_EQ (findInstrumentId ("synth:bells"), 9);

    for (auto key : { "", "Synth", "synth:", "PIANO", "midi-device-id-1" })
        EXPECT_EQ (findInstrumentId (key), -1) << key;

    EXPECT_EQ (instrumentKeyForId (7), "synth:strings");
    EXPECT_EQ (instrumentKeyForId (-1), "synth");
    EXPECT_EQ (instrumentKeyForId (10), "synth");

    // This is a round trip over every id: each table slot must hold its own id, and its key must
    // map back to that id.
    for (int id = 0; id < numInstruments; ++id)
    {
        EXPECT_EQ (instrumentTable[(size_t) id].id, id);
        EXPECT_EQ (findInstrumentId (instrumentKeyForId (id)), id);
    }
}

TEST (InstrumentTable, GroupNames)
{
    EXPECT_STREQ (instrumentGroupName (0), "SYNTH");
    EXPECT_STREQ (instrumentGroupName (2), "SYNTH");
    EXPECT_STREQ (instrumentGroupName (1), "INSTRUMENT");
}
