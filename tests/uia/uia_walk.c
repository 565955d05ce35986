/* uia_walk: what a Windows screen reader (NVDA reads Qt through UI Automation) finds in
   the window titled «Тест»: the tree under it, one line per element with its name, control
   type, and toggle or selection state, walked through the flat client API
   (UiaNodeFromHandle, UiaNavigate, UiaFind). Built with winegcc against Wine's headers, as
   Debian's MinGW headers lack the client API. A call that does not answer within the
   bound is reported with the step it was at, so that the output says how far it got:
     uia_walk WAY [SECONDS]
   WAY 0: UiaNavigate from a thread in the multithreaded apartment, 1: the same from a
   single-threaded one whose caller pumps messages, 2: UiaFind of the window's children.
   Exit code 0 when the tree was walked, 3 when only part of it answered, 2 when nothing
   did (no window, no node). */
/* windows.h first: the others build on its types. */
#include <windows.h>

#include <ole2.h>
#include <stdarg.h>
#include <stdio.h>
#include <uiautomation.h>
#include <wchar.h>

static HWND window;
static volatile LONG elements;
static WCHAR step[256] = L"начало";
static struct UiaCondition true_condition = {ConditionType_True};
static PROPERTYID properties[] = {UIA_NamePropertyId, UIA_ControlTypePropertyId};

/* A line on standard output in UTF-8, whatever the code pages say. */
static void say(const WCHAR* format, ...) {
    WCHAR text[1024];
    char bytes[4096];
    va_list args;
    int n;
    va_start(args, format);
    _vsnwprintf(text, 1023, format, args);
    text[1023] = 0;
    va_end(args);
    n = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes - 2, NULL, NULL);
    if (n > 0) {
        bytes[n - 1] = '\n';
        fwrite(bytes, 1, (size_t)n, stdout);
        fflush(stdout);
    }
}

static void at(const WCHAR* what) {
    lstrcpynW(step, what, 256);
}

static void describe(HUIANODE node, int depth) {
    VARIANT v;
    WCHAR line[512];
    int n = _snwprintf(line, 512, L"%*ls", depth * 2, L"");
    VariantInit(&v);
    if (SUCCEEDED(UiaGetPropertyValue(node, UIA_ControlTypePropertyId, &v)) && V_VT(&v) == VT_I4)
        n += _snwprintf(line + n, 512 - n, L"type=%ld", V_I4(&v));
    VariantClear(&v);
    if (SUCCEEDED(UiaGetPropertyValue(node, UIA_NamePropertyId, &v)) && V_VT(&v) == VT_BSTR)
        n += _snwprintf(line + n, 512 - n, L" name=«%ls»", V_BSTR(&v));
    VariantClear(&v);
    if (SUCCEEDED(UiaGetPropertyValue(node, UIA_ToggleToggleStatePropertyId, &v)) &&
        V_VT(&v) == VT_I4)
        n += _snwprintf(line + n, 512 - n, L" toggle=%ld", V_I4(&v));
    VariantClear(&v);
    if (SUCCEEDED(UiaGetPropertyValue(node, UIA_SelectionItemIsSelectedPropertyId, &v)) &&
        V_VT(&v) == VT_BOOL)
        n += _snwprintf(line + n, 512 - n, L" selected=%d", V_BOOL(&v) ? 1 : 0);
    VariantClear(&v);
    say(L"%ls", line);
    InterlockedIncrement(&elements);
}

/* The element UiaNavigate or UiaFind returned in the first row of its data, or NULL. */
static HUIANODE first_node(SAFEARRAY* data) {
    LONG index[2] = {0, 0};
    VARIANT v;
    HUIANODE node = NULL;
    if (!data)
        return NULL;
    VariantInit(&v);
    if (SUCCEEDED(SafeArrayGetElement(data, index, &v)))
        UiaHUiaNodeFromVariant(&v, &node);
    VariantClear(&v);
    SafeArrayDestroy(data);
    return node;
}

static HUIANODE navigate(HUIANODE node, enum NavigateDirection direction) {
    struct UiaCacheRequest request = {
        &true_condition, TreeScope_Element, properties, 2, NULL, 0, AutomationElementMode_Full};
    SAFEARRAY* data = NULL;
    BSTR tree = NULL;
    HRESULT hr = UiaNavigate(node, direction, &true_condition, &request, &data, &tree);
    SysFreeString(tree);
    return SUCCEEDED(hr) ? first_node(data) : NULL;
}

static void walk(HUIANODE node, int depth) {
    HUIANODE child;
    describe(node, depth);
    if (depth > 12)
        return;
    at(L"UiaNavigate: первый потомок");
    child = navigate(node, NavigateDirection_FirstChild);
    while (child) {
        HUIANODE next;
        walk(child, depth + 1);
        at(L"UiaNavigate: следующий сосед");
        next = navigate(child, NavigateDirection_NextSibling);
        UiaNodeRelease(child);
        child = next;
    }
}

/* The same children through UiaFind, in case navigation does not answer. */
static void find_children(HUIANODE root) {
    struct UiaCacheRequest request = {
        &true_condition, TreeScope_Element, properties, 2, NULL, 0, AutomationElementMode_Full};
    struct UiaFindParams params = {1, FALSE, TRUE, &true_condition};
    SAFEARRAY *data = NULL, *offsets = NULL, *trees = NULL;
    LONG low = 0, high = -1, i;
    at(L"UiaFind: потомки окна");
    if (FAILED(UiaFind(root, &params, &request, &data, &offsets, &trees)) || !data)
        return;
    SafeArrayGetLBound(data, 1, &low);
    SafeArrayGetUBound(data, 1, &high);
    for (i = low; i <= high; ++i) {
        LONG index[2] = {i, 0};
        VARIANT v;
        HUIANODE node = NULL;
        VariantInit(&v);
        if (SUCCEEDED(SafeArrayGetElement(data, index, &v)) &&
            SUCCEEDED(UiaHUiaNodeFromVariant(&v, &node))) {
            describe(node, 1);
            UiaNodeRelease(node);
        }
        VariantClear(&v);
    }
    SafeArrayDestroy(data);
    SafeArrayDestroy(offsets);
    SafeArrayDestroy(trees);
}

struct attempt {
    DWORD apartment;
    int use_find;
};

/* Runs in a thread of its own with its own message loop around the calls. */
static DWORD WINAPI run(void* arg) {
    const struct attempt* a = arg;
    HUIANODE root = NULL;
    CoInitializeEx(NULL, a->apartment);
    at(L"UiaNodeFromHandle");
    if (FAILED(UiaNodeFromHandle(window, &root)) || !root)
        return 2;
    if (a->use_find) {
        describe(root, 0);
        find_children(root);
    } else {
        walk(root, 0);
    }
    UiaNodeRelease(root);
    return 0;
}

/* Waits for the thread, answering this thread's messages meanwhile; FALSE on timeout. */
static BOOL wait_for(HANDLE thread, DWORD milliseconds) {
    DWORD start = GetTickCount();
    for (;;) {
        DWORD spent = GetTickCount() - start;
        MSG msg;
        if (spent >= milliseconds)
            return FALSE;
        if (MsgWaitForMultipleObjects(1, &thread, FALSE, milliseconds - spent, QS_ALLINPUT) ==
            WAIT_OBJECT_0)
            return TRUE;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

int main(int argc, char** argv) {
    static const struct attempt attempts[] = {
        {COINIT_MULTITHREADED, 0}, {COINIT_APARTMENTTHREADED, 0}, {COINIT_MULTITHREADED, 1}};
    static const WCHAR* names[] = {L"UiaNavigate, MTA", L"UiaNavigate, STA", L"UiaFind, MTA"};
    const int which = argc > 1 ? atoi(argv[1]) : 0;
    const DWORD bound = 1000 * (argc > 2 ? atoi(argv[2]) : 20);
    HANDLE thread;
    DWORD code = 2;
    if (which < 0 || which > 2)
        return 2;
    window = FindWindowW(NULL, L"Тест");
    if (!window) {
        say(L"окно «Тест» не найдено");
        return 2;
    }
    say(L"== %ls", names[which]);
    thread = CreateThread(NULL, 0, run, (void*)&attempts[which], 0, NULL);
    if (!wait_for(thread, bound)) {
        say(L"не ответил за %lu с на шаге «%ls»; элементов: %ld", bound / 1000, step, elements);
        ExitProcess(elements > 0 ? 3 : 2);
    }
    GetExitCodeThread(thread, &code);
    say(L"элементов: %ld", elements);
    ExitProcess(code == 0 && elements > 1 ? 0 : elements > 0 ? 3 : 2);
}
