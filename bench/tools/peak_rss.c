/* peak_rss COMMAND [ARGS...]: runs the command and writes, as the last line
 * of its standard error, "peak_rss_kb N cpu_us M": the peak resident set of
 * the command's own process and the processor time it used (user and
 * system). Exits with the command's status.
 *
 * A process started by a large one (a Python script holding an app's
 * objects) is charged the parent's resident pages: the kernel keeps the
 * larger of the peaks of the address space it leaves and the one it enters
 * at exec. Started from this small program, the command's figure is its
 * own. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: peak_rss COMMAND [ARGS...]\n");
    return 2;
  }
  pid_t child = fork();
  if (child < 0) {
    perror("peak_rss: fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    perror("peak_rss: exec");
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("peak_rss: wait");
    return 2;
  }
  long long cpu = (long long)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec +
                  usage.ru_stime.tv_usec;
  fprintf(stderr, "peak_rss_kb %ld cpu_us %lld\n", usage.ru_maxrss, cpu);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}
