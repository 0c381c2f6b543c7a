// Keeps the test-support library non-empty while it has no other sources.
namespace fl3test {
int support_anchor = 0;
}
