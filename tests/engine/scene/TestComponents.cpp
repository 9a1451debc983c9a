/*
 * Publishes the test components to the reflection registry, pairing a string with each type, field
 * and bound method so that scene data can refer to them by text. The work happens in the
 * initialisers of three constants, which run in the order written here during static
 * initialisation. That order matters for LoudReceiver, which builds on the entry for Receiver. A
 * member left out of these chains still compiles but gets no entry here.
 */
#include "tests/engine/scene/TestComponents.h"

#include "engine/reflect/Registry.h"

namespace scenetest {
namespace {

// TakeText and TakeTextCopy differ only in taking the string by reference or by value, so both
// parameter forms pass through Method.
const bool receiverRegistered = engine::Register<Receiver>("Receiver")
                                    .Field("who", &Receiver::who)
                                    .Method("Ping", &Receiver::Ping)
                                    .Method("TakeInt", &Receiver::TakeInt)
                                    .Method("TakeFloat", &Receiver::TakeFloat)
                                    .Method("TakeBool", &Receiver::TakeBool)
                                    .Method("TakeText", &Receiver::TakeText)
                                    .Method("TakeTextCopy", &Receiver::TakeTextCopy);

// Reading receiverRegistered first ties this entry to its base: were that flag false, the && would
// stop before LoudReceiver is registered. Only volume is listed, since the rest comes through
// Base.
const bool loudRegistered =
    receiverRegistered &&
    engine::Register<LoudReceiver>("LoudReceiver").Base<Receiver>().Field("volume", &LoudReceiver::volume);

// The strings match the member names except for "template", a C++ keyword that cannot name a
// member, hence templateRef.
const bool fieldKindsRegistered = engine::Register<FieldKinds>("FieldKinds")
                                      .Field("count", &FieldKinds::count)
                                      .Field("speed", &FieldKinds::speed)
                                      .Field("flag", &FieldKinds::flag)
                                      .Field("text", &FieldKinds::text)
                                      .Field("v2", &FieldKinds::v2)
                                      .Field("v3", &FieldKinds::v3)
                                      .Field("v4", &FieldKinds::v4)
                                      .Field("tint", &FieldKinds::tint)
                                      .Field("hexTint", &FieldKinds::hexTint)
                                      .Field("hexAlpha", &FieldKinds::hexAlpha)
                                      .Field("rgb", &FieldKinds::rgb)
                                      .Field("moodByNumber", &FieldKinds::moodByNumber)
                                      .Field("moodByName", &FieldKinds::moodByName)
                                      .Field("counts", &FieldKinds::counts)
                                      .Field("words", &FieldKinds::words)
                                      .Field("points", &FieldKinds::points)
                                      .Field("colors", &FieldKinds::colors)
                                      .Field("moods", &FieldKinds::moods)
                                      .Field("target", &FieldKinds::target)
                                      .Field("receiver", &FieldKinds::receiver)
                                      .Field("named", &FieldKinds::named)
                                      .Field("place", &FieldKinds::place)
                                      .Field("targets", &FieldKinds::targets)
                                      .Field("note", &FieldKinds::note)
                                      .Field("noNote", &FieldKinds::noNote)
                                      .Field("template", &FieldKinds::templateRef)
                                      .Field("onFire", &FieldKinds::onFire);

}  // namespace
}  // namespace scenetest
