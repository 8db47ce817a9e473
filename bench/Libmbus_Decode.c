/* The command-line decoder of the library in bench/third_party/libmbus, for
 * a file of many telegrams: each line of hexadecimal text is one telegram,
 * parsed and printed as the library's normalised XML, the way its own
 * hex-file decoder handles its one telegram. bench/mbus_decode_cli.py runs
 * it side by side with weldar-cli mbus-decode on the same file.
 *
 *   libmbus_decode FILE > OUT
 */
#include "mbus/mbus-protocol-aux.h"
#include "mbus/mbus-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  FILE* in = fopen(argv[1], "r");
  if (!in) {
    perror(argv[1]);
    return 2;
  }
  char* line = NULL;
  size_t capacity = 0;
  ssize_t n;
  unsigned char raw[1024];
  int status = 0;
  while ((n = getline(&line, &capacity, in)) > 0) {
    size_t len = mbus_hex2bin(raw, sizeof raw, (const unsigned char*)line, (size_t)n);
    if (len == 0)
      continue;
    mbus_frame reply;
    mbus_frame_data data;
    memset(&reply, 0, sizeof reply);
    memset(&data, 0, sizeof data);
    if (mbus_parse(&reply, raw, len) != 0 || mbus_frame_data_parse(&reply, &data) != 0) {
      fprintf(stderr, "not a telegram: %s", line);
      status = 1;
      continue;
    }
    char* xml = mbus_frame_data_xml_normalized(&data);
    if (xml) {
      fputs(xml, stdout);
      free(xml);
    }
    if (data.data_var.record)
      mbus_data_record_free(data.data_var.record);
  }
  free(line);
  fclose(in);
  return status;
}
