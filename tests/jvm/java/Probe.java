package probe;

import java.lang.ref.WeakReference;
import java.lang.reflect.Array;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;

/** What the app's test classes are made of: it notes their calls, makes their answers and watches both for leaks. */
public final class Probe {
    private static final List<String> calls = new ArrayList<>();
    private static final List<WeakReference<Object>> crossed = new ArrayList<>();
    private static boolean answersNull;
    private static boolean throwsInstead;

    /** Notes the calling method as "Class.method(argument, ...)", and answers its name followed by a fish. */
    public static synchronized String note(Object... arguments) {
        if (throwsInstead) {
            throw new IllegalStateException("asked to throw");
        }
        StackTraceElement caller = new Throwable().getStackTrace()[1];
        String type = caller.getClassName().replaceAll(".*\\.", "");
        String shown = Arrays.stream(arguments).map(Probe::show).collect(Collectors.joining(", "));
        calls.add(type + "." + caller.getMethodName() + "(" + shown + ")");
        return answer(caller.getMethodName() + " \ud83d\udc1f");
    }

    /** The value must be a fresh object. */
    public static synchronized <T> T answer(T value) {
        crossed.add(new WeakReference<>(value));
        return answersNull ? null : value;
    }

    /** In ASCII, so that the report does not depend on the conversion under test. */
    private static String show(Object value) {
        if (value instanceof Object[] array) {
            answer(array);
            return Arrays.stream(array).map(Probe::show).collect(Collectors.joining(", ", "[", "]"));
        }
        if (value instanceof String text) {
            answer(text);
            return text.codePoints()
                    .mapToObj(code -> code >= ' ' && code <= '~' ? Character.toString(code) : "<%x>".formatted(code))
                    .collect(Collectors.joining());
        }
        return String.valueOf(value);
    }

    static void load(String library) {
        System.load(library);
    }

    static synchronized void misbehave(boolean withNull, boolean withException) {
        answersNull = withNull;
        throwsInstead = withException;
    }

    static synchronized String takeCalls() {
        String taken = String.join(" ", calls);
        calls.clear();
        return taken;
    }

    /** Of the objects that have crossed, those that native code still holds. */
    static synchronized int countLeaks() {
        System.gc();
        return (int) crossed.stream().filter(reference -> reference.get() != null).count();
    }

    /** Calls every native method of the class with nulls and zeros. Answers how many there are; throws for a missing one. */
    static int callNativesWithNothing(String className) throws ReflectiveOperationException {
        int count = 0;
        for (Method method : Class.forName(className.replace('/', '.')).getDeclaredMethods()) {
            if (Modifier.isNative(method.getModifiers())) {
                method.setAccessible(true);
                method.invoke(null, Arrays.stream(method.getParameterTypes())
                        .map(type -> Array.get(Array.newInstance(type, 1), 0))
                        .toArray());
                ++count;
            }
        }
        return count;
    }
}
