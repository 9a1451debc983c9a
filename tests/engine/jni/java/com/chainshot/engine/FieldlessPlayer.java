package com.chainshot.engine;

/** A player class without an activity field. */
public final class FieldlessPlayer {
    public static Object somethingElse = new Object();

    private FieldlessPlayer() {}
}
