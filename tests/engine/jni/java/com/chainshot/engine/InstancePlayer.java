package com.chainshot.engine;

/** A player class whose activity field belongs to instances, not to the class. */
public final class InstancePlayer {
    public Object currentActivity = new FakeActivity();
}
