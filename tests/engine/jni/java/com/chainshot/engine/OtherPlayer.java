package com.chainshot.engine;

/** A second player class under another name, with the activity declared as a plain Object. */
public final class OtherPlayer {
    public static Object currentActivity = new FakeActivity();

    private OtherPlayer() {}
}
