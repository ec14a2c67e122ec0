-- Per-user and platform-wide tables: legal acceptances, supplier advertisements, partners
-- and support requests.

create table public.legal_acceptances (
  user_id uuid primary key default auth.uid() references auth.users (id) on delete cascade,
  terms_version text default '',
  privacy_version text default '',
  accepted_terms_at timestamptz,
  accepted_privacy_at timestamptz,
  optional_product_updates boolean default false,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create trigger legal_acceptances_touch before update on public.legal_acceptances
  for each row execute function private.touch_updated_at();

alter table public.legal_acceptances enable row level security;
revoke all on public.legal_acceptances from anon, authenticated;
grant select, insert, update on public.legal_acceptances to authenticated;
grant all on public.legal_acceptances to service_role;
create policy legal_acceptances_select on public.legal_acceptances for select to authenticated
  using (user_id = auth.uid());
create policy legal_acceptances_insert on public.legal_acceptances for insert to authenticated
  with check (user_id = auth.uid());
create policy legal_acceptances_update on public.legal_acceptances for update to authenticated
  using (user_id = auth.uid()) with check (user_id = auth.uid());

-- Maintained by the platform (service role); every signed-in user reads the active ones.
create table public.supplier_advertisements (
  id uuid primary key default gen_random_uuid(),
  supplier_name text not null,
  headline text not null,
  body text default '',
  image_url text default '',
  target_url text default '',
  button_label text default 'Zobacz ofertę',
  display_order integer default 0,
  active boolean not null default true,
  created_at timestamptz not null default now()
);

create table public.business_partners (
  id uuid primary key default gen_random_uuid(),
  name text not null,
  description text default '',
  logo_url text default '',
  website_url text default '',
  display_order integer default 0,
  active boolean not null default true,
  created_at timestamptz not null default now()
);

alter table public.supplier_advertisements enable row level security;
alter table public.business_partners enable row level security;
revoke all on public.supplier_advertisements, public.business_partners from anon, authenticated;
grant select on public.supplier_advertisements, public.business_partners to authenticated;
grant all on public.supplier_advertisements, public.business_partners to service_role;
create policy supplier_advertisements_select on public.supplier_advertisements
  for select to authenticated using (active);
create policy business_partners_select on public.business_partners
  for select to authenticated using (active);

create table public.support_requests (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  company_id uuid references public.companies (id) on delete set null,
  request_type text not null default 'problem',
  subject text not null check (length(btrim(subject)) > 0),
  message text not null check (length(btrim(message)) > 0),
  contact_email text default '',
  attachment_path text,
  status text not null default 'open',
  created_at timestamptz not null default now()
);

alter table public.support_requests enable row level security;
revoke all on public.support_requests from anon, authenticated;
grant select, insert on public.support_requests to authenticated;
grant all on public.support_requests to service_role;
create policy support_requests_select on public.support_requests for select to authenticated
  using (user_id = auth.uid());
-- A request names only the sender and, optionally, a company the sender belongs to; an
-- attachment must sit under the sender's own folder.
create policy support_requests_insert on public.support_requests for insert to authenticated
  with check (
    user_id = auth.uid()
    and (company_id is null or private.is_member(company_id))
    and (attachment_path is null or attachment_path = ''
         or attachment_path like auth.uid()::text || '/%'));
