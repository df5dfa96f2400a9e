/* A C program of someone else's on the installed C interface: compiles the
 * description named by its argument, reads one value back, and prints the
 * error of a broken description with its code and place. */
#include <pincomp/pincomp_c.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* in = fopen(argv[1], "rb");
  if (in == NULL) return 2;
  static char text[1 << 16];
  size_t size = fread(text, 1, sizeof text, in);
  fclose(in);

  pincomp_file* file = pincomp_file_new();
  pincomp_result* result = pincomp_file_compile(file, text, size, argv[1], NULL);
  if (pincomp_result_status(result) != PINCOMP_STATUS_SUCCESS) return 1;
  pincomp_result_free(result);
  result = pincomp_file_get_field(file, PINCOMP_FIELD_RESOLUTION_1);
  const pincomp_value* value = pincomp_result_value(result, 0);
  printf("version %s, RESOLUTION[1] %ld\n", pincomp_version(), pincomp_value_number(value));
  pincomp_result_free(result);
  pincomp_file_free(file);

  static const char broken[] = "TYPE=DOT\nINIT1=ESC FOO\n";
  result = pincomp_compile(broken, sizeof broken - 1, "broken.txt", "broken.dot", 0, NULL);
  printf("%s %d line %ld: %s\n", pincomp_result_code_name(result), pincomp_result_status(result),
         pincomp_result_line(result), pincomp_result_message(result));
  pincomp_result_free(result);
  return 0;
}
