package com.chainshot.engine;

/** A player class whose activity slot is empty, as before an activity exists. */
public final class NullPlayer {
    public static Object currentActivity = null;

    private NullPlayer() {}
}
