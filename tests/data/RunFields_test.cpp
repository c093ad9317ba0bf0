#include "data/DataFileError.h"
#include "data/RunFields.h"
#include "data/RunSidecar.h"

#include "support/RunSidecarExample.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// What each field's absence means to the reader, as the table dates them:
// fields every sidecar of this version holds must be there, fields added
// since its first writer may be missing and are then unknown.
TEST(RunFields, AFieldMissingIsUnknownOnlyWhenAddedAfterTheFirstWriter)
{
    for (const RunField& field : RunFields) {
        SCOPED_TRACE(field.Name);
        Json json = Json::parse(RunSidecarText(EveryFieldKnownSidecar()));
        json.erase(std::string(field.Name));
        if (field.Since > RunSidecarFormatVersion) {
            RunSidecar expected = EveryFieldKnownSidecar();
            std::visit([&](auto member) { expected.*member = {}; }, field.Member);
            EXPECT_EQ(ParseRunSidecar(json.dump()), expected);
        } else {
            try {
                ParseRunSidecar(json.dump());
                ADD_FAILURE() << "read without it";
            } catch (const DataFileError& error) {
                EXPECT_THAT(error.what(), HasSubstr("'" + std::string(field.Name) + "' is missing"));
            }
        }
    }
}

// The reader checks each field as its kind says: a value of another kind is
// refused with the field's name.
TEST(RunFields, AValueOfAnotherKindIsRefusedNamingTheField)
{
    for (const RunField& field : RunFields) {
        SCOPED_TRACE(field.Name);
        Json json = Json::parse(RunSidecarText(EveryFieldKnownSidecar()));
        json[std::string(field.Name)] = field.Kind == RunFieldKind::Flag ? Json("yes") : Json(true);
        try {
            ParseRunSidecar(json.dump());
            ADD_FAILURE() << "read a value of another kind";
        } catch (const DataFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr("'" + std::string(field.Name) + "'"));
        }
    }
}

TEST(RunFields, ScalarsAreTheSidecarsValuesAndUnknownWhereItIsNull)
{
    const RunSidecar full = EveryFieldKnownSidecar();
    EXPECT_EQ(ScalarOf(full, RunFieldNamed("participant")), RunFieldScalar(std::string("P07")));
    EXPECT_EQ(ScalarOf(full, RunFieldNamed("run")), RunFieldScalar(int64_t{3}));
    EXPECT_EQ(ScalarOf(full, RunFieldNamed("seed")), RunFieldScalar(int64_t{4294967295}));
    EXPECT_EQ(ScalarOf(full, RunFieldNamed("practice")), RunFieldScalar(false));
    EXPECT_EQ(ScalarOf(full, RunFieldNamed("set_x")), RunFieldScalar(1.0 / 3.0));
    EXPECT_EQ(ScalarOf(full, RunFieldNamed("samples")), RunFieldScalar(int64_t{4}));
    EXPECT_EQ(ScalarOf(SparseRunSidecar(4), RunFieldNamed("participant")), std::nullopt);
}

TEST(RunFields, AnObjectIsNoScalar)
{
    EXPECT_THROW(ScalarOf(EveryFieldKnownSidecar(), RunFieldNamed("timing")), std::logic_error);
    EXPECT_THROW(ScalarOf(EveryFieldKnownSidecar(), RunFieldNamed("frame_times_s")), std::logic_error);
}

} // namespace
