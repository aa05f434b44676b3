/** A failure shown where it happened; nothing when there is no message. */
export function ErrorLine({ message }: { message: string | null | undefined }) {
  if (!message) return null;
  return (
    <p role="alert" className="error-line">
      {message}
    </p>
  );
}

/** A confirmation of something done. */
export function SuccessLine({ message }: { message: string | null | undefined }) {
  if (!message) return null;
  return (
    <p role="status" className="success-line">
      {message}
    </p>
  );
}
