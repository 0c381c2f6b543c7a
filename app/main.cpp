// The program entry. It grows into the launcher's start-up; for now it only starts and ends.
int main()
{
    return 0;
}
